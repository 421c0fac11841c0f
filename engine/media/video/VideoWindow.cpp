#include "engine/media/video/VideoWindow.h"

#include "engine/TimeText.h"
#include "engine/Truncate.h"
#include "engine/media/gst/PictureTimings.h"
#include "engine/media/video/FrameMailbox.h"
#include "engine/media/video/FrameSize.h"

#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <optional>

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
    if (mailbox_->takeBlank()) {
        if (!frame_.image.isNull()) {
            frame_ = FrameImage{};
            update();
        }
        if (const std::optional<GstClockTime> after = mailbox_->damagedAfter())
            sayDamaged(DamageNotice(*after));
    }
    GstSamplePtr sample = mailbox_->take();
    if (!sample)
        return;
    FrameImage next = CopyFrameImage(sample.get());
    if (next.image.isNull())
        return;
    frame_ = std::move(next);
    framePainted_ = false;
    sayDamaged(QString());
    update();
}

QString DamageNotice(GstClockTime after)
{
    if (!GST_CLOCK_TIME_IS_VALID(after))
        return QStringLiteral("Damaged");
    const GstClockTime seconds = after / GST_SECOND;
    return QStringLiteral("Damaged after ") +
           ClockText(static_cast<std::int32_t>(std::min<GstClockTime>(seconds, G_MAXINT32)));
}

void VideoWindow::sayDamaged(const QString &notice)
{
    if (notice == notice_)
        return;
    notice_ = notice;
    setAccessibleDescription(notice_);
    update();
}

void VideoWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A window too small for a picture gets frames of the smallest size,
    // which it does not show: it has no picture yet.
    if (frame_.image.isNull() || !WindowShowsPicture(pixelSize())) {
        painter.fillRect(rect(), Qt::black);
        if (!notice_.isEmpty()) {
            painter.setPen(QColor(220, 220, 220));
            painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, notice_);
        }
    } else {
        painter.drawImage(rect(), frame_.image);
    }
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
