// Fullscreen: the current page's pictures over the whole screen, without
// menu, tabs or status bar, its transport strip laid over the bottom edge and
// shown, with the pointer, only while the pointer moves. Leaving gives the window back as it was.
#pragma once

#include <QByteArray>
#include <QObject>

class QTimer;
class QWidget;
class TForm1;

class FullScreenMode : public QObject {
    Q_OBJECT

public:
    explicit FullScreenMode(TForm1 *form);

    bool isOn() const { return on_; }
    void enter();
    void leave();
    void toggle() { on_ ? leave() : enter(); }

    // The window's geometry and state from before fullscreen, while it is on;
    // otherwise the window's own.
    QByteArray normalGeometry() const;
    bool normalMaximized() const;

    // How long the transport stays after the pointer stops.
    static constexpr int TransportShowsMs = 2000;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Strip {
        QWidget *page;
        QWidget *strip;
    };
    Strip strips_[2];

    void revealTransport();
    void hideTransport();
    void placeOverStrip(const Strip &s);

    TForm1 *form_;
    QTimer *hideTimer_;
    bool on_ = false;
    QByteArray geometryBefore_;
    bool maximizedBefore_ = false;
};
