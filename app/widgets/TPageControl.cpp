#include "app/widgets/TPageControl.h"

#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

TPageControl::TPageControl(QWidget *parent)
    : QWidget(parent), tabs_(new QTabBar(this)), pages_(new QStackedWidget(this))
{
    tabs_->setObjectName(QStringLiteral("PageControl1TabBar"));
    tabs_->setDrawBase(true);
    tabs_->setExpanding(false);
    tabs_->setFixedHeight(24);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tabs_);
    auto *frame = new QWidget(this);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(4, 0, 4, 4);
    frameLayout->addWidget(pages_);
    layout->addWidget(frame, 1);
    connect(tabs_, &QTabBar::currentChanged, this, &TPageControl::userSelected);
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
}
