/*
 * Sends texts either to an installed sink or to a Qt message box. Both show functions ask the same
 * slot first, so a sink that is set keeps any box from opening.
 */
#include "app/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

#include <utility>

namespace {

MessageSink &sinkSlot()
{
    static MessageSink sink;
    return sink;
}

} // namespace

void ShowMessage(const QString &text)
{
    if (const MessageSink &sink = sinkSlot()) {
        sink(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

void ShowNotice(const QString &text)
{
    if (const MessageSink &sink = sinkSlot()) {
        sink(text);
        return;
    }
    // The box deletes itself on closing, and QPointer then turns null, so a notice the user has
    // already dismissed is not touched here.
    static QPointer<QMessageBox> shown;
    if (shown)
        shown->close();
    shown = new QMessageBox(QMessageBox::Information, QApplication::applicationDisplayName(), text, QMessageBox::Ok,
                            QApplication::activeWindow());
    shown->setObjectName(QStringLiteral("Notice"));
    shown->setAttribute(Qt::WA_DeleteOnClose);
    shown->setWindowModality(Qt::NonModal);
    shown->show();
}

MessageSink SetMessageSink(MessageSink sink)
{
    return std::exchange(sinkSlot(), std::move(sink));
}
