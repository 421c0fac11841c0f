// The benchmark's measurements run in child processes of their own (each
// with its own peak memory): a child prints its result as one line, the
// parent reads it.
#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

// Prints the result as the parent reads it.
void PrintBenchResult(const QJsonObject &result);

// Runs this program again with args on the Qt platform given (offscreen
// unless the environment names one) and returns the result it printed, or
// one with "error".
QJsonObject RunBenchChild(const QStringList &args, const QString &platform = QString());
