#include "mywindow.h"

#include "need.h"
#include "widgets/accessible.h"
#include "widgets/line.h"

#include <QAccessible>
#include <iterator>
#include <utility>

// What a screen reader reads of the window's own controls: most show only a picture, which
// tells a reader nothing.

namespace {

// The four tabs are plain push buttons of the form, known by their names.
QAccessibleInterface* pageTabs(const QString& className, QObject* object)
{
    if (className != QLatin1String("QPushButton") ||
        !object->objectName().startsWith(QLatin1String("pushButton_pan")))
        return nullptr;
    return accessible::pageTabInterface(static_cast<QPushButton*>(object));
}

} // namespace

void MyWindow::installAccessibility()
{
    accessible::install();
    static bool installed = false;
    if (!std::exchange(installed, true))
        QAccessible::installFactory(pageTabs);
}

void MyWindow::nameControls()
{
    pushButton_min->setAccessibleName(tr("最小化"));
    pushButton_max->setAccessibleName(tr("关闭"));
    lineEdit1->setAccessibleName(tr("搜索"));
    pushButton_sceach->setAccessibleName(tr("开始搜索"));
    QPushButton* const tabs[] = {pushButton_pan1, pushButton_pan2, pushButton_pan3,
                                 pushButton_pan4};
    for (int i = 0; i < int(std::size(tabs)); ++i)
        tabs[i]->setAccessibleName(tabName(i));
    pushButton1->setAccessibleName(tr("主菜单"));
    pushButton2->setAccessibleName(tr("设置"));
}

QString MyWindow::tabName(int index)
{
    // Named after their pictures: the software, the toolbox, the web page and the folder.
    switch (index) {
    case 0:
        return tr("软件");
    case 1:
        return tr("工具箱");
    case 2:
        return tr("网页");
    default:
        return tr("文件夹");
    }
}

QString MyWindow::containerName(qint64 cid) const
{
    if (!Cid::isCategory(cid)) {
        for (int i = 0; i < Cid::FixedPageCount; ++i) {
            if (cid == Cid::fixedPage(i))
                return tabName(i + 1);
        }
        return {};
    }
    for (const line* header : std::as_const(need::arr_line)) {
        if (header->ID == cid)
            return titleName(header->title());
    }
    for (const CategoryRecord& category : m_unmade) {
        if (category.ID == cid)
            return category.name;
    }
    return {};
}

void MyWindow::nameSearchResults(int count)
{
    stackedWidget->widget(pageIndex(Page::Search))
        ->setAccessibleName(tr("搜索结果：%n 项", nullptr, count));
}
