#include "platform/textbox.h"

TextBox::TextBox(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!isModified() || m_limit <= 0)
            m_before = text;
    });
    connect(this, &QLineEdit::textEdited, this, &TextBox::onEdited);
}

void TextBox::onEdited(const QString& text) {
    if (m_limit > 0 && text.size() > m_limit && text.size() > m_before.size()) {
        // refuse the keystroke or paste that went past the limit
        const int caret = cursorPosition() - int(text.size() - m_before.size());
        const QString before = m_before;
        setText(before);
        setCursorPosition(qBound(0, caret, int(before.size())));
        return;
    }
    m_before = text;
}

TextArea::TextArea(QWidget* parent) : QPlainTextEdit(parent) {
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        const QString now = text();
        if (!m_settingText && m_limit > 0 && now.size() > m_limit && now.size() > m_before.size()) {
            setText(m_before);
            moveCursor(QTextCursor::End);
            return;
        }
        m_before = now;
        emit textChangedTo(now);
        if (!m_settingText)
            emit textEdited(now);
    });
}

QString TextArea::text() const {
    QString plain = toPlainText();
    plain.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return plain;
}

void TextArea::setText(const QString& text) {
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (plain == toPlainText())
        return;
    m_settingText = true;
    setPlainText(plain);
    m_settingText = false;
}
