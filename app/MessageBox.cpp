/*
 * Passes a text to the installed sink, or shows a modal box while the shared slot is empty.
 */
#include "app/MessageBox.h"

#include <QApplication>
#include <QMessageBox>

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

MessageSink SetMessageSink(MessageSink sink)
{
    // The old sink is moved out, so passing it back later restores it.
    return std::exchange(sinkSlot(), std::move(sink));
}
