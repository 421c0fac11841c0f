// The program's one message box. Tests replace the sink to record texts, so
// no automated test ever waits on a real modal box.
#pragma once

#include <QString>

#include <functional>

// Shows text in a modal box with an OK button and returns when it is closed.
void ShowMessage(const QString &text);

// Shows text in a box with an OK button that blocks nothing: it returns at
// once, and the window, its timer and what plays go on. A notice shown again
// replaces the one still open. Tests' sinks receive it as any message.
void ShowNotice(const QString &text);

using MessageSink = std::function<void(const QString &)>;

// Replaces where ShowMessage sends its text; an empty function restores the
// modal box. Returns the previous sink.
MessageSink SetMessageSink(MessageSink sink);
