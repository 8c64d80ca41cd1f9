#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>

// A one-line text box whose character limit limits typing only: text set by code is
// kept whole (a bound date of 10 characters stays whole in a 9-character field).
class TextBox : public QLineEdit {
    Q_OBJECT
public:
    explicit TextBox(QWidget* parent = nullptr);
    void setTypingLimit(int limit) { m_limit = limit; }
    int typingLimit() const { return m_limit; }

private:
    int m_limit = 0;
    int m_allowed = 0; // the limit, or the length of a longer text set by code
    QString m_previous;
    bool m_reverting = false;
};

// A text box of several lines. Its text parts lines by CR LF, as stored.
class TextArea : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TextArea(QWidget* parent = nullptr);
    void setTypingLimit(int limit) { m_limit = limit; }
    QString text() const; // lines parted by CR LF
    void setText(const QString& text);

signals:
    void textEdited(const QString& text);    // typed by the user
    void textChangedTo(const QString& text); // any change, typed or set by code

private:
    int m_limit = 0;
    bool m_settingText = false;
    QString m_before;
};
