#include "detail/reports.h"

#include "widgets/cellfont.h"
#include "widgets/screen.h"
#include "widgets/sortedboxes.h"

#include <QLabel>

namespace {
// "Courier New" at its form size; the report sets its size before printing.
QFont courierNew(bool bold) {
    QFont font(QStringLiteral("Liberation Mono"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(8.25);
    font.setBold(bold);
    return font;
}
} // namespace

Reports::Reports(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Reports"));
    setWindowTitle(QStringLiteral("Reports"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(tw(9405), tw(10350));
    setFont(formFont());

    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("lblHeading"));
    m_heading->setFont(formFont());
    placeTwips(m_heading, 120, 0, 8775, 255);

    m_heading2 = new QLabel(this);
    m_heading2->setObjectName(QStringLiteral("lblHeading2"));
    m_heading2->setFont(courierNew(false));
    placeTwips(m_heading2, 0, 360, 9375, 255);

    m_lines = new SortedListBox(this, false);
    m_lines->setObjectName(QStringLiteral("lstReportLines"));
    m_lines->setFont(courierNew(true));
    placeTwips(m_lines, 120, 600, 9135, 9390);
}
