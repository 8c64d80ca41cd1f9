#include "platform/printing.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScrollBar>
#include <QStandardPaths>

namespace Printing {

namespace {

void drawText(QPainter& p, const QRect& rect, const QString& text, const QFont& font, int flags) {
    p.setFont(font);
    p.drawText(rect.adjusted(2, 0, -2, 0), flags, text);
}

void drawChildren(QPainter& p, QWidget* window) {
    const auto widgets = window->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if (!w->isVisibleTo(window)) continue;
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->frameShape() != QFrame::NoFrame) p.drawRect(r);
            drawText(p, r, label->text(), label->font(), int(label->alignment()) | Qt::TextWordWrap);
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            p.drawRect(r);
            drawText(p, r, edit->text(), edit->font(), int(edit->alignment() | Qt::AlignVCenter));
        } else if (auto* area = qobject_cast<QPlainTextEdit*>(w)) {
            p.drawRect(r);
            drawText(p, r, area->toPlainText(), area->font(),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
        } else if (auto* list = qobject_cast<QListWidget*>(w)) {
            p.drawRect(r);
            p.setFont(list->font());
            const int rowHeight =
                qMax(1, list->sizeHintForRow(0) > 0 ? list->sizeHintForRow(0) : list->fontMetrics().height());
            const int top = list->verticalScrollBar()->value();
            int y = r.top() + 1;
            for (int i = top; i < list->count() && y + rowHeight <= r.bottom() + 1; ++i, y += rowHeight)
                p.drawText(QRect(r.left() + 3, y, r.width() - 6, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                           list->item(i)->text());
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            p.drawRect(r);
            drawText(p, r, combo->currentText(), combo->font(), Qt::AlignLeft | Qt::AlignVCenter);
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            p.drawRect(r);
            drawText(p, r, button->text(), button->font(), Qt::AlignCenter);
        } else if (auto* frame = qobject_cast<QFrame*>(w)) {
            if (frame->frameShape() == QFrame::HLine)
                p.drawLine(r.left(), r.center().y(), r.right(), r.center().y());
            else if (frame->frameShape() == QFrame::VLine)
                p.drawLine(r.center().x(), r.top(), r.center().x(), r.bottom());
        }
    }
}

Result print(QPrinter& printer, const QList<QWidget*>& pages) {
    QPainter painter;
    if (!painter.begin(&printer)) return {false, {}, QStringLiteral("The printer could not be started.")};
    bool first = true;
    for (QWidget* page : pages) {
        if (!first) printer.newPage();
        first = false;
        drawWindow(painter, page,
                   printer.pageLayout()
                       .paintRectPixels(printer.resolution())
                       .translated(-printer.pageLayout().paintRectPixels(printer.resolution()).topLeft()));
    }
    painter.end();
    return {true, {}, {}};
}

} // namespace

void drawWindow(QPainter& painter, QWidget* window, const QRectF& target) {
    const QSize size = window->size();
    if (size.isEmpty()) return;
    const qreal scale = qMin(target.width() / size.width(), target.height() / size.height());
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(scale, scale);
    painter.setPen(QPen(Qt::black, 0));
    drawChildren(painter, window);
    painter.restore();
}

Result printWindowsToPdf(const QList<QWidget*>& pages, const QString& pdfPath) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfPath);
    Result result = print(printer, pages);
    result.pdfPath = pdfPath;
    return result;
}

Result printWindows(const QList<QWidget*>& pages, const QString& jobName) {
    if (!QPrinterInfo::defaultPrinter().isNull()) {
        QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
        printer.setDocName(jobName);
        return print(printer, pages);
    }
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty()) folder = QDir::homePath();
    QDir().mkpath(folder);
    return printWindowsToPdf(pages, QDir(folder).filePath(jobName + QStringLiteral(".pdf")));
}

} // namespace Printing
