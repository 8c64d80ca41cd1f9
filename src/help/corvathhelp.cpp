#include "help/corvathhelp.h"

#include "help/helptextfile.h"
#include "widgets/sortedboxes.h"
#include "settings/settings.h"

CorvathHelp::CorvathHelp(const QString& installDir, QWidget* parent) : Screen(installDir, parent) {
    setWindowTitle(QStringLiteral("Corvath Help"));
    setFixedTwips(9870, 5505);
    m_list = new SortedListBox(this, false);
    m_list->setObjectName(QStringLiteral("lstCorvathHelp"));
    placeTwips(m_list, 240, 240, 9375, 4545);
    QFont font(QStringLiteral("Liberation Mono"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(9.75);
    m_list->setFont(font);
    m_list->setUniformItemSizes(true);
}

void CorvathHelp::activate() {
    const QString heading = Settings::readFirstLine(installDir(), Settings::kHelpModuleItem);
    const QStringList lines = Settings::readAllLines(installDir(), Settings::kHelpText);
    m_list->clear();
    m_list->addItems(lines);
    m_list->setTopIndex(helpHeadingLine(lines, heading));
}
