#pragma once

#include "widgets/screen.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The editor of the help text file CorvathHelp.txt: every activation loads the file, "Save"
// (or the Esc key) writes it back.
class StavrelHelpEdit : public Screen {
    Q_OBJECT
public:
    explicit StavrelHelpEdit(const QString& installDir);

protected:
    void activate() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void save();
    QString editedText() const;

    QPlainTextEdit* m_text;
    QPushButton* m_save;
    QLabel* m_currentFile;
    bool m_loadFailed = false; // the last load could not open the file
};
