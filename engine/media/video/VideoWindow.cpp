#include "engine/media/video/VideoWindow.h"

#include "engine/Truncate.h"
#include "engine/media/gst/PictureTimings.h"
#include "engine/media/video/FrameMailbox.h"
#include "engine/media/video/FrameSize.h"

#include <QPainter>

VideoWindow::VideoWindow(std::shared_ptr<FrameMailbox> mailbox, QWidget *owner)
    : QWidget(owner), mailbox_(std::move(mailbox))
{
    setObjectName(QStringLiteral("VideoWindow"));
    setAccessibleName(QStringLiteral("Video picture"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);

    showFramesFrom(mailbox_);
}

void VideoWindow::showFramesFrom(std::shared_ptr<FrameMailbox> mailbox)
{
    mailbox_ = std::move(mailbox);
    // Posted from a streaming thread while the mailbox is locked (so the
    // window is alive: it detaches under that lock before it dies); run here
    // on the GUI thread, and dropped by Qt if the window is gone by then.
    mailbox_->setNotify([this] { QMetaObject::invokeMethod(this, [this] { takeFrame(); }, Qt::QueuedConnection); });
}

VideoWindow::~VideoWindow()
{
    detach();
}

void VideoWindow::detach()
{
    mailbox_->setNotify({});
}

void VideoWindow::expectMoment(GstClockTime streamTime)
{
    // Closer than this, the held picture stands for the moment well enough.
    constexpr GstClockTimeDiff NearNs = picture_timing::WindowNearNs;
    if (frame_.image.isNull() || !GST_CLOCK_TIME_IS_VALID(frame_.streamTime) || !GST_CLOCK_TIME_IS_VALID(streamTime))
        return;
    const GstClockTimeDiff distance = GST_CLOCK_DIFF(frame_.streamTime, streamTime);
    if (distance >= -NearNs && distance <= NearNs)
        return;
    frame_ = FrameImage{};
    framePainted_ = true;
    update();
}

QSize VideoWindow::pixelSize() const
{
    const double ratio = devicePixelRatioF();
    return QSize(TruncToInt(width() * ratio + 0.5), TruncToInt(height() * ratio + 0.5));
}

void VideoWindow::takeFrame()
{
    if (mailbox_->takeBlank() && !frame_.image.isNull()) {
        frame_ = FrameImage{};
        update();
    }
    GstSamplePtr sample = mailbox_->take();
    if (!sample)
        return;
    FrameImage next = CopyFrameImage(sample.get());
    if (next.image.isNull())
        return;
    frame_ = std::move(next);
    framePainted_ = false;
    update();
}

void VideoWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A window too small for a picture gets frames of the smallest size,
    // which it does not show: it has no picture yet.
    if (frame_.image.isNull() || !WindowShowsPicture(pixelSize()))
        painter.fillRect(rect(), Qt::black);
    else
        painter.drawImage(rect(), frame_.image);
    if (!framePainted_) {
        framePainted_ = true;
        ++paintedFrames_;
    }
}

void VideoWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    emit pixelSizeChanged(pixelSize());
}
