#include "app/widgets/TPageControl.h"

#include <QEvent>
#include <QLayout>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

TPageControl::TPageControl(QWidget *parent)
    : QWidget(parent), tabs_(new QTabBar(this)), pages_(new QStackedWidget(this)), frameLayout_(nullptr)
{
    tabs_->setObjectName(QStringLiteral("PageControl1TabBar"));
    tabs_->setDrawBase(true);
    tabs_->setExpanding(false);
    tabs_->setFixedHeight(24);
    // The keys belong to the pages' pictures: a click on a tab leaves the focus there.
    tabs_->setFocusPolicy(Qt::NoFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tabs_);
    auto *frame = new QWidget(this);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(pages_);
    frameLayout_ = frameLayout;
    setChromeVisible(true);
    layout->addWidget(frame, 1);
    connect(tabs_, &QTabBar::currentChanged, this, &TPageControl::userSelected);
    pages_->installEventFilter(this);
}

namespace {

// Runs the layouts of a widget that is not shown, and of its descendants,
// top down: a hidden widget gets no resize events, so its layout would keep
// the sizes of the last time it was shown.
void layOutWhileHidden(QWidget *widget)
{
    if (QLayout *layout = widget->layout()) {
        layout->invalidate();
        layout->activate();
    }
    for (QWidget *child : widget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow())
            layOutWhileHidden(child);
}

} // namespace

bool TPageControl::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == pages_ && event->type() == QEvent::Resize)
        layOutHiddenPages();
    return QWidget::eventFilter(watched, event);
}

// Every page keeps the client size of the page control, shown or not, as the
// handlers read the sizes of panels on pages that are not shown (the cell
// layout reads Panel1 while the "Files" page is up).
void TPageControl::layOutHiddenPages()
{
    for (int i = 0; i < pages_->count(); ++i) {
        QWidget *page = pages_->widget(i);
        if (page == pages_->currentWidget())
            continue;
        page->setGeometry(pages_->contentsRect());
        layOutWhileHidden(page);
    }
}

void TPageControl::addPage(QWidget *page, const QString &caption)
{
    programChange_ = true;
    pages_->addWidget(page);
    tabs_->addTab(caption);
    programChange_ = false;
    if (active_ < 0)
        setActivePageIndex(0);
}

void TPageControl::setActivePageIndex(int index)
{
    if (index < 0 || index >= pages_->count())
        return;
    active_ = index;
    programChange_ = true;
    tabs_->setCurrentIndex(index);
    programChange_ = false;
    pages_->setCurrentIndex(index);
    emit pageShown(index);
}

void TPageControl::setChromeVisible(bool visible)
{
    tabs_->setVisible(visible);
    frameLayout_->setContentsMargins(visible ? 4 : 0, 0, visible ? 4 : 0, visible ? 4 : 0);
}

void TPageControl::userSelected(int index)
{
    if (programChange_ || index == active_)
        return;
    bool allow = true;
    if (onChanging)
        onChanging(allow);
    if (!allow) {
        setActivePageIndex(active_);
        return;
    }
    active_ = index;
    pages_->setCurrentIndex(index);
    emit pageShown(index);
}
