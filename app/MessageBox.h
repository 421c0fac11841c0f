// The program's one message box. Tests replace the sink to record texts, so
// no automated test ever waits on a real modal box.
#pragma once

#include <QString>

#include <functional>

// Shows text in a modal box with an OK button and returns when it is closed.
void ShowMessage(const QString &text);

using MessageSink = std::function<void(const QString &)>;

// Replaces where ShowMessage sends its text; an empty function restores the
// modal box. Returns the previous sink.
MessageSink SetMessageSink(MessageSink sink);
