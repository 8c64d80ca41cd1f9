#include "insight/wallchart.h"

#include "attendance/monthlines.h"
#include "insight/codecolours.h"
#include "insight/listexport.h"
#include "settings/settings.h"
#include "store/database.h"
#include "widgets/cellfont.h"
#include "widgets/dialogs.h"
#include "widgets/helplabel.h"
#include "widgets/printing.h"
#include "widgets/textbox.h"

#include <QComboBox>
#include <QDate>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>

namespace {
QString monthTitle(int year, int month) {
    return QStringLiteral("%1 %2").arg(QLocale::c().monthName(month)).arg(year);
}

QString monthText(int year, int month) {
    return QStringLiteral("%1/%2").arg(month, 2, 10, QLatin1Char('0')).arg(year);
}

QColor textOn(const QColor& fill) {
    return fill.lightness() < 140 ? QColor(Qt::white) : QColor(Qt::black);
}
} // namespace

WallChart::WallChart(const QString& installDir, QWidget* parent) : Screen(installDir, parent) {
    setObjectName(QStringLiteral("WallChart"));
    setWindowTitle(QStringLiteral("Wall Chart"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedTwips(17400, 9000);
    setFont(formFont());

    const QDate today = QDate::currentDate();
    m_year = today.year();
    m_month = today.month();

    addLabelTwips(this, QStringLiteral("Department"), 120, 120, 1080, 330);
    m_department = new QComboBox(this);
    m_department->setObjectName(QStringLiteral("cboDepartment"));
    placeTwips(m_department, 1200, 120, 2160, 330);

    m_previous = new QPushButton(QStringLiteral("<< Month"), this);
    m_previous->setObjectName(QStringLiteral("cmdPrevious"));
    placeTwips(m_previous, 3600, 90, 1200, 375);
    m_monthName = new QLabel(this);
    m_monthName->setObjectName(QStringLiteral("lblMonth"));
    m_monthName->setAlignment(Qt::AlignCenter);
    QFont bold = m_monthName->font();
    bold.setBold(true);
    m_monthName->setFont(bold);
    placeTwips(m_monthName, 4920, 120, 2400, 330);
    m_next = new QPushButton(QStringLiteral("Month >>"), this);
    m_next->setObjectName(QStringLiteral("cmdNext"));
    placeTwips(m_next, 7440, 90, 1200, 375);

    addLabelTwips(this, QStringLiteral("Month (mm/yyyy)"), 8880, 120, 1560, 330);
    m_monthText = new TextBox(this);
    m_monthText->setObjectName(QStringLiteral("txtMonth"));
    m_monthText->setTypingLimit(7);
    placeTwips(m_monthText, 10440, 120, 1080, 330);
    m_show = new QPushButton(QStringLiteral("Show"), this);
    m_show->setObjectName(QStringLiteral("cmdShow"));
    placeTwips(m_show, 11640, 90, 960, 375);

    m_print = new QPushButton(QStringLiteral("Print"), this);
    m_print->setObjectName(QStringLiteral("cmdPrint"));
    placeTwips(m_print, 12960, 90, 1080, 375);
    m_export = new QPushButton(QStringLiteral("Export"), this);
    m_export->setObjectName(QStringLiteral("cmdExport"));
    placeTwips(m_export, 14160, 90, 1080, 375);

    m_wall = new QTableWidget(this);
    m_wall->setObjectName(QStringLiteral("tblWall"));
    m_wall->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_wall->setSelectionMode(QAbstractItemView::NoSelection);
    m_wall->verticalHeader()->hide();
    m_wall->horizontalHeader()->setMinimumSectionSize(10);
    placeTwips(m_wall, 120, 600, 17160, 7860);

    auto* help = new HelpLabel(this, QStringLiteral("** Wall Chart **"), this);
    placeTwips(help, 120, 8580, 630, 330);

    connect(m_department, &QComboBox::activated, this, [this](int) { runHandler([this] { showMonth(); }); });
    onClick(m_previous, &WallChart::previousClicked);
    onClick(m_next, &WallChart::nextClicked);
    onClick(m_show, &WallChart::showClicked);
    onClick(m_print, &WallChart::printClicked);
    onClick(m_export, &WallChart::exportClicked);
}

QString WallChart::attendancePath() const {
    return Settings::databasePath(installDir(), Settings::kAttendancePos);
}

void WallChart::activate() {
    const QString chosen = m_department->currentText();
    m_department->clear();
    m_department->addItem(QStringLiteral("ALL"));
    m_department->addItems(AbsenceReads::departments(*Store::connection(attendancePath())));
    m_department->setCurrentIndex(qMax(0, m_department->findText(chosen)));
    showMonth();
}

void WallChart::step(int months) {
    const QDate first = QDate(m_year, m_month, 1).addMonths(months);
    m_year = first.year();
    m_month = first.month();
    showMonth();
}

void WallChart::showClicked() {
    const QStringList parts = m_monthText->text().trimmed().split(QLatin1Char('/'));
    bool monthOk = false, yearOk = false;
    const int month = parts.value(0).toInt(&monthOk);
    const int year = parts.size() == 2 ? parts.at(1).toInt(&yearOk) : 0;
    if (!monthOk || !yearOk || month < 1 || month > 12 || year < 1900 || year > 9999) {
        Dialogs::error(QStringLiteral("Please enter the month as mm/yyyy, for example 03/2025."));
        return;
    }
    m_year = year;
    m_month = month;
    showMonth();
}

void WallChart::showMonth() {
    m_monthName->setText(monthTitle(m_year, m_month));
    m_monthText->setText(monthText(m_year, m_month));
    m_shown = AbsenceFigures::wallMonth(*Store::connection(attendancePath()), m_department->currentText(),
                                        m_year, m_month);

    QStringList headings{QStringLiteral("Employee")};
    for (int d = 1; d <= m_shown.days; ++d)
        headings << QString::number(d);
    m_wall->clear();
    m_wall->setColumnCount(headings.size());
    m_wall->setHorizontalHeaderLabels(headings);
    m_wall->setRowCount(m_shown.rows.size() + 1);
    auto put = [this](int r, int c, const QString& text, const QColor& fill) {
        auto* item = new QTableWidgetItem(text);
        item->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        item->setBackground(fill);
        item->setForeground(textOn(fill));
        m_wall->setItem(r, c, item);
    };
    for (int r = 0; r < m_shown.rows.size(); ++r) {
        const auto& row = m_shown.rows.at(r);
        put(r, 0, row.employee.name(), Qt::white);
        for (int d = 0; d < m_shown.days; ++d) {
            const QString cell = row.cells.at(d);
            if (cell == MonthLines::kClosed)
                put(r, d + 1, QString(), CodeColours::closed());
            else
                put(r, d + 1, cell, cell.isEmpty() ? QColor(Qt::white) : CodeColours::of(cell));
        }
    }
    const int foot = m_shown.rows.size();
    put(foot, 0, QStringLiteral("Off"), QColor(238, 238, 238));
    for (int d = 0; d < m_shown.days; ++d)
        put(foot, d + 1, QString::number(m_shown.off.at(d)), QColor(238, 238, 238));
    m_wall->setColumnWidth(0, 200);
    for (int c = 1; c < headings.size(); ++c)
        m_wall->setColumnWidth(c, 28);
}

void WallChart::exportClicked() {
    ListExport::run(QStringLiteral("WallChart.txt"), QStringLiteral("Wall Chart Export"),
                    QStringLiteral("Wall Chart Export"), AbsenceFigures::wallHeaderLine(m_shown),
                    AbsenceFigures::wallLines(m_shown));
}

void WallChart::printClicked() {
    // the month as a page of boxes and letters, never shown: wider than high, so that it
    // fills a landscape page
    constexpr int nameWidth = 220, dayWidth = 36, rowHeight = 22, left = 20, top = 60;
    const int rows = m_shown.rows.size() + 1;
    QWidget page;
    page.resize(left * 2 + nameWidth + 31 * dayWidth, qMax(top + (rows + 1) * rowHeight + 20, 900));
    auto* heading = new QLabel(QStringLiteral("Wall Chart   %1   Department %2")
                                   .arg(monthTitle(m_year, m_month), m_department->currentText()),
                               &page);
    QFont headingFont = formFont();
    headingFont.setBold(true);
    headingFont.setPointSize(12);
    heading->setFont(headingFont);
    heading->setGeometry(left, 16, page.width() - 2 * left, 28);
    const QFont cell = cellFont();
    auto box = [&](int x, int y, int w, const QString& text, Qt::Alignment align) {
        auto* label = new QLabel(text, &page);
        label->setFont(cell);
        label->setFrameShape(QFrame::Box);
        label->setAlignment(align);
        label->setGeometry(x, y, w, rowHeight);
    };
    box(left, top, nameWidth, QStringLiteral("Employee"), Qt::AlignLeft | Qt::AlignVCenter);
    for (int d = 1; d <= m_shown.days; ++d)
        box(left + nameWidth + (d - 1) * dayWidth, top, dayWidth, QString::number(d), Qt::AlignCenter);
    for (int r = 0; r < rows; ++r) {
        const int y = top + (r + 1) * rowHeight;
        const bool foot = r == m_shown.rows.size();
        box(left, y, nameWidth, foot ? QStringLiteral("Off") : m_shown.rows.at(r).employee.name(),
            Qt::AlignLeft | Qt::AlignVCenter);
        for (int d = 0; d < m_shown.days; ++d)
            box(left + nameWidth + d * dayWidth, y, dayWidth,
                foot ? QString::number(m_shown.off.at(d)) : m_shown.rows.at(r).cells.at(d), Qt::AlignCenter);
    }
    auto* key = new QLabel(QStringLiteral("* closed day"), &page);
    key->setFont(cell);
    key->setGeometry(left, top + (rows + 1) * rowHeight + 4, 400, rowHeight);

    Printing::Job job(QStringLiteral("Wall Chart ") + monthTitle(m_year, m_month));
    job.setLandscape(true);
    job.addPage(&page);
    const Printing::Result result = job.finish();
    if (!result.ok)
        Dialogs::error(QStringLiteral("The wall chart could not be printed: %1").arg(result.error));
    else if (!result.pdfPath.isEmpty())
        Dialogs::message(
            QStringLiteral("No printer is set up, so the wall chart was saved as a PDF file:\n\n%1")
                .arg(result.pdfPath),
            MsgButtons::Ok, MsgIcon::None, false, QStringLiteral("Print"));
}
