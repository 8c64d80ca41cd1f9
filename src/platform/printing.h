#pragma once

#include <QList>
#include <QString>

class QPainter;
class QWidget;

// Prints windows as pages of one job: each window's labels, text boxes, lists and lines
// are drawn as text and lines at the window's layout, scaled to the page, so that a PDF
// holds real text. The job goes to the default printer where one exists, otherwise to a
// PDF file in the user's documents folder.
namespace Printing {

struct Result {
    bool ok = false;
    QString pdfPath; // set when the job went to a PDF file
    QString error;
};

Result printWindows(const QList<QWidget*>& pages, const QString& jobName);
// Prints to the given PDF file (tests, and the fallback above).
Result printWindowsToPdf(const QList<QWidget*>& pages, const QString& pdfPath);
// Draws one window into the painter's target rectangle.
void drawWindow(QPainter& painter, QWidget* window, const QRectF& target);

} // namespace Printing
