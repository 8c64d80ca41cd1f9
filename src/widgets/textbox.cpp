#include "widgets/textbox.h"

#include <QTextDocument>

// namespace

TextBox::TextBox(QWidget* parent) : QLineEdit(parent) {
    // textEdited comes before textChanged, so m_previous still holds the text before
    // a typed change when textEdited looks at it
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!isModified() && !m_reverting) m_allowed = int(this->text().size()); // set by code: kept whole
        m_previous = this->text(); // not the signal's text, which is stale after a take-back
    });
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        // a keystroke or paste that goes past the limit is taken back; a text set by code
        // that is longer than the limit may be shortened but not lengthened
        if (m_limit > 0 && text.size() > qMax(m_limit, m_allowed) && text.size() > m_previous.size()) {
            const int caret = cursorPosition() - int(text.size() - m_previous.size());
            m_reverting = true;
            setText(m_previous);
            setModified(true);
            m_reverting = false;
            setCursorPosition(qBound(0, caret, int(m_previous.size())));
            return;
        }
        m_allowed = qMin(m_allowed, int(text.size()));
    });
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
        if (!m_settingText) emit textEdited(now);
    });
}

namespace {
// The text as typed, lines parted by LF. (The plain text would also turn a no-break
// space into a space, changing a stored value that holds one.)
QString rawLines(const QPlainTextEdit& edit) {
    QString text = edit.document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}
} // namespace

QString TextArea::text() const {
    QString plain = rawLines(*this);
    plain.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return plain;
}

void TextArea::setText(const QString& text) {
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (plain == rawLines(*this)) return;
    m_settingText = true;
    setPlainText(plain);
    m_settingText = false;
}
