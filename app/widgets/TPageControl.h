// A tabbed page control whose "changing" event fires before the page changes
// and only when the user changes it; the program's own page changes through
// setActivePageIndex run no guard. Sizes are fixed so the pages have their
// designed client size whatever the style: 4-pixel frame left, right and
// below, a 24-pixel tab row above.
#pragma once

#include <QWidget>

#include <functional>

class QStackedWidget;
class QTabBar;

class TPageControl : public QWidget {
    Q_OBJECT

public:
    explicit TPageControl(QWidget *parent = nullptr);

    // Adds a page with its tab caption; the page becomes a child of this.
    void addPage(QWidget *page, const QString &caption);

    int activePageIndex() const { return active_; }
    // A page change made by the program: no changing event.
    void setActivePageIndex(int index);

    QTabBar *tabBar() const { return tabs_; }

    // Fullscreen shows the pages alone: no tab row, no frame.
    void setChromeVisible(bool visible);

    // Runs before a user's page change, while activePageIndex() still names
    // the page being left; it may clear the flag to refuse the change.
    std::function<void(bool &allowChange)> onChanging;

signals:
    // A page came to the front, by the user or by the program.
    void pageShown(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void userSelected(int index);
    void layOutHiddenPages();

    QTabBar *tabs_;
    QStackedWidget *pages_;
    QLayout *frameLayout_;
    int active_ = -1;
    bool programChange_ = false;
};
