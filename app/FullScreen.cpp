/*
 * Switches the form in and out of fullscreen by hiding its menu, status bar and tab chrome, and by
 * lifting each page's strip out of its layout so that it can float over the pictures. The flag on_
 * decides how events are treated: while it is set, pointer moves reveal the strip and restart a
 * single-shot timer, whose timeout hides it again. Page resizes put the strip back on the bottom
 * edge. enter() stores the window's geometry and maximized state, which leave() and the
 * normal...() getters then use.
 */
#include "app/FullScreen.h"

#include "app/TForm1.h"
#include "app/widgets/TPageControl.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>

FullScreenMode::FullScreenMode(TForm1 *form)
    : QObject(form), strips_{{form->TabSheet2, form->Panel2}, {form->TabSheet3, form->Panel4}}, form_(form),
      hideTimer_(new QTimer(this))
{
    hideTimer_->setSingleShot(true);
    hideTimer_->setInterval(TransportShowsMs);
    connect(hideTimer_, &QTimer::timeout, this, [this] {
        // Kept while the pointer rests on the transport itself.
        for (const Strip &s : strips_)
            if (s.strip->isVisible() && s.strip->underMouse()) {
                // The timer is single-shot, so it must be started again here or the strip would
                // stay up once the pointer left it.
                hideTimer_->start();
                return;
            }
        hideTransport();
    });
    connect(form->PageControl1, &TPageControl::pageShown, this, [this] {
        if (on_)
            hideTransport();
    });
    // A double click on the pictures goes in or out.
    form->Panel1->installEventFilter(this);
    form->Panel3->installEventFilter(this);
    form->Panel6->installEventFilter(this);
    for (const Strip &s : strips_)
        s.page->installEventFilter(this);
    // The application-wide filter also sees events sent to the form's QWindow, which gets pointer
    // moves even over child widgets that do not track the mouse.
    qApp->installEventFilter(this);
}

void FullScreenMode::enter()
{
    // A second call would overwrite the saved geometry with that of the fullscreen window.
    if (on_)
        return;
    on_ = true;
    geometryBefore_ = form_->saveGeometry();
    maximizedBefore_ = form_->isMaximized();
    form_->menuBar()->hide();
    form_->statusBar()->hide();
    form_->PageControl1->setChromeVisible(false);
    for (const Strip &s : strips_) {
        // The strip stays a child of its page, but the layout no longer reserves room for it or
        // moves it.
        s.page->layout()->removeWidget(s.strip);
        s.strip->hide();
        placeOverStrip(s);
    }
    form_->setCursor(Qt::BlankCursor);
    form_->showFullScreen();
    // Without a window manager to do it, the window covers its screen itself.
    if (const QScreen *screen = form_->screen())
        form_->setGeometry(screen->geometry());
    form_->FullScreen1->setChecked(true);
    form_->FormResize();
}

void FullScreenMode::leave()
{
    if (!on_)
        return;
    on_ = false;
    // A timeout still pending would hide the strips after they are back in their layouts.
    hideTimer_->stop();
    form_->unsetCursor();
    for (const Strip &s : strips_) {
        // addWidget appends, so the strip returns as the layout's last item; the cast requires
        // each page's layout to be a QBoxLayout.
        static_cast<QBoxLayout *>(s.page->layout())->addWidget(s.strip);
        s.strip->show();
    }
    form_->PageControl1->setChromeVisible(true);
    form_->statusBar()->show();
    form_->menuBar()->show();
    if (maximizedBefore_) {
        form_->showMaximized();
    } else {
        form_->showNormal();
        form_->restoreGeometry(geometryBefore_);
    }
    form_->FullScreen1->setChecked(false);
    // The pages get their sizes back at the layouts' next pass.
    QTimer::singleShot(0, form_, [form = form_] { form->FormResize(); });
}

QByteArray FullScreenMode::normalGeometry() const
{
    return on_ ? geometryBefore_ : form_->saveGeometry();
}

bool FullScreenMode::normalMaximized() const
{
    return on_ ? maximizedBefore_ : form_->isMaximized();
}

bool FullScreenMode::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        if ((watched == form_->Panel1 || watched == form_->Panel3 || watched == form_->Panel6) &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            toggle();
            return true;
        }
        break;
    case QEvent::MouseMove:
        if (on_ && watched == form_->windowHandle())
            revealTransport();
        break;
    case QEvent::Resize:
        if (!on_)
            break;
        for (const Strip &s : strips_)
            if (watched == s.page)
                placeOverStrip(s);
        // The pictures grew without the window changing its size: lay the
        // cells out and letterbox again.
        if (watched == form_->Panel1 || watched == form_->Panel6)
            form_->FormResize();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void FullScreenMode::revealTransport()
{
    const int page = form_->PageControl1->activePageIndex();
    for (int k = 0; k < 2; ++k) {
        const Strip &s = strips_[k];
        // strips_[0] belongs to page index 1 and strips_[1] to index 2, so the constructor's order
        // matters. On page 0 only the pointer comes back.
        if (page == k + 1) {
            placeOverStrip(s);
            s.strip->show();
            s.strip->raise();
        }
    }
    form_->unsetCursor();
    // Starting a running timer restarts it, so the full delay counts from the last move.
    hideTimer_->start();
}

void FullScreenMode::hideTransport()
{
    for (const Strip &s : strips_)
        s.strip->hide();
    // The pointer goes with the transport, off the pictures.
    if (on_)
        form_->setCursor(Qt::BlankCursor);
}

void FullScreenMode::placeOverStrip(const Strip &s)
{
    const int h = s.strip->height();
    // With a page 1000 pixels high and a strip of 60, the strip's top lands at 940.
    s.strip->setGeometry(0, s.page->height() - h, s.page->width(), h);
}

void TForm1::FullScreen1Click()
{
    FullScreen->toggle();
}

bool TForm1::IsFullScreen() const
{
    return FullScreen->isOn();
}

QByteArray TForm1::WindowGeometry() const
{
    return FullScreen->normalGeometry();
}

bool TForm1::WindowMaximized() const
{
    return FullScreen->normalMaximized();
}
