/*
 * Carries a measurement's figures from a child process to its parent over standard output. The
 * child writes one prefixed line of compact JSON; the parent starts the same executable, waits for
 * it to end and parses the first line with that prefix, passing over other output. A run without a
 * result gives an object holding "error" instead.
 */
#include "bench/ChildRun.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QProcess>

#include <cstdio>

namespace {

// Writer and reader share this prefix: the parent cuts off exactly its length, trailing space
// included, before parsing.
const char *const ResultPrefix = "BENCH_RESULT ";

} // namespace

void PrintBenchResult(const QJsonObject &result)
{
    // The compact form holds no line breaks, which the parent's line-by-line search relies on.
    std::printf("%s%s\n", ResultPrefix, QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
}

// Runs this program again with args on the Qt platform given (offscreen
// unless the environment names one) and returns the result it printed.
QJsonObject RunBenchChild(const QStringList &args, const QString &platform)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!platform.isEmpty())
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    else if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), args);
    constexpr int ChildLimitMs = 5 * 60 * 1000;
    if (!child.waitForFinished(ChildLimitMs)) {
        child.kill();
        child.waitForFinished();
        return {{QStringLiteral("error"), QStringLiteral("the measurement did not finish")}};
    }
    const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith(ResultPrefix))
            return QJsonDocument::fromJson(line.mid(qstrlen(ResultPrefix))).object();
    }
    // Only the last 600 bytes are kept, folded onto one line, so a long log still fits the error
    // text.
    const QByteArray err = child.readAllStandardError().right(600);
    return {{QStringLiteral("error"), QStringLiteral("no result (exit %1): %2")
                                          .arg(child.exitCode())
                                          .arg(QString::fromLocal8Bit(err).simplified())}};
}
