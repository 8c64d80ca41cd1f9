#include "reference/referencetablescreen.h"

#include "widgets/binding.h"
#include "widgets/cellfont.h"
#include "store/cursor.h"
#include "widgets/dialogs.h"
#include "widgets/helplabel.h"
#include "widgets/navigationbar.h"
#include "widgets/textbox.h"
#include "reference/referencerules.h"
#include "settings/settings.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>

namespace {
void placeTwips(QWidget* widget, const TwipsRect& r) {
    ::placeTwips(widget, r.left, r.top, r.width, r.height);
}

// A label left of its field, reaching up to the field. A caption wider than the room
// from its place starts further left, so that it is never cut.
QLabel* fieldLabel(QWidget* parent, const QString& text, int left, int top, int fieldLeft) {
    auto* label = new QLabel(text, parent);
    const int right = tw(fieldLeft) - 4;
    const int x = qMax(2, qMin(tw(left), right - label->sizeHint().width()));
    label->setGeometry(x, tw(top), right - x, tw(255));
    return label;
}
} // namespace

void placeInBarMiddle(NavigationBar* bar, QWidget* field, const TwipsRect& wanted) {
    placeTwips(field, wanted);
    // the bar lays out its buttons when it is resized; do it now to learn where they end
    QResizeEvent resize(bar->size(), bar->size());
    QApplication::sendEvent(bar, &resize);
    const int freeLeft = bar->x() + bar->previousButton()->geometry().right() + 2;
    const int freeRight = bar->x() + bar->nextButton()->geometry().left() - 2;
    QRect r = field->geometry();
    r.setLeft(qMax(r.left(), freeLeft));
    r.setRight(qMin(r.right(), freeRight));
    field->setGeometry(r);
    field->raise();
}

ReferenceTableScreen::ReferenceTableScreen(const QString& installDir, ReferenceTableLayout layout)
    : Screen(installDir), m_layout(std::move(layout)) {
    const ReferenceTableLayout& l = m_layout;
    setObjectName(l.screenName);
    setWindowTitle(l.caption);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedTwips(l.clientWidth, l.clientHeight);
    setFont(formFont());
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    m_cursor = new Cursor(l.table, this);
    m_cursor->setObjectName(l.cursorName);
    if (!l.findName.isEmpty()) {
        m_find = new Cursor(l.table, this);
        m_find->setObjectName(l.findName);
    }

    fieldLabel(this, l.keyLabel, l.keyLabelLeft, l.keyLabelTop, l.bar.left);
    fieldLabel(this, l.secondLabel, l.secondLabelLeft, l.secondLabelTop, l.second.left);

    m_bar = new NavigationBar(this, m_cursor, this);
    m_bar->setObjectName(l.cursorName + QStringLiteral("Bar"));
    placeTwips(m_bar, l.bar);

    m_key = new TextBox(this);
    m_key->setObjectName(l.keyControl);
    m_key->setReadOnly(true);
    m_key->setAlignment(Qt::AlignCenter);
    m_key->setTypingLimit(l.keyWidth);
    placeInBarMiddle(m_bar, m_key, l.key);
    bindField(m_key, m_cursor, l.keyField);

    m_second = new TextBox(this);
    m_second->setObjectName(l.secondControl);
    m_second->setTypingLimit(l.secondWidth);
    placeTwips(m_second, l.second);
    bindField(m_second, m_cursor, l.secondField);

    m_addFind = new QPushButton(QStringLiteral("Add/Find"), this);
    m_addFind->setObjectName(QStringLiteral("cmdAddFind"));
    placeTwips(m_addFind, l.addFind);
    onClick(m_addFind, &ReferenceTableScreen::addFind);

    m_delete = new QPushButton(QStringLiteral("Delete"), this);
    m_delete->setObjectName(QStringLiteral("cmdDelete"));
    placeTwips(m_delete, l.remove);
    onClick(m_delete, &ReferenceTableScreen::deleteRecord);

    auto* help = new HelpLabel(this, l.helpHeading, this);
    placeTwips(help, l.help);

    connect(m_cursor, &Cursor::recordChanged, this, &ReferenceTableScreen::showRecordState);
    showRecordState();
}

void ReferenceTableScreen::showRecordState() {
    // with no record shown there is nothing to type a description or name into: text
    // typed there would silently vanish at the next move
    m_second->setReadOnly(m_cursor->eof());
}

void ReferenceTableScreen::activate() {
    QList<Cursor*> cursors{m_cursor};
    if (m_find) cursors << m_find;
    Cursor::openAll(cursors, Store::source(installDir(), Schema::File::Attendance));
}

void ReferenceTableScreen::addFind() {
    const ReferenceTableLayout& l = m_layout;
    const QString key = Dialogs::input(l.prompt, l.promptTitle);
    if (key.isEmpty()) return;
    if (!ReferenceRules::keyFits(key, l.keyWidth)) {
        Dialogs::error(l.tooLongMessage.arg(key));
        return;
    }
    Cursor* test = m_find ? m_find : m_cursor;
    test->setIndex(l.indexName);
    test->seek(QStringLiteral("="), key);
    if (!test->noMatch()) {
        if (m_find) {
            m_cursor->setIndex(l.indexName);
            m_cursor->seek(QStringLiteral("="), key);
        }
        return;
    }
    if (ReferenceRules::isBlankKey(key)) {
        Dialogs::error(l.blankMessage);
        return;
    }
    if (!l.addQuestion.isEmpty() &&
        Dialogs::message(l.addQuestion + key + QStringLiteral("?"), MsgButtons::YesNo, MsgIcon::None, false,
                         l.addQuestionTitle) != MsgAnswer::Yes)
        return;
    m_cursor->addNew();
    m_key->setText(key);
    m_cursor->setIndex(l.indexName);
    m_cursor->seek(QStringLiteral("="), key);
}

void ReferenceTableScreen::deleteRecord() {
    if (m_key->text().isEmpty()) return;
    if (!Dialogs::confirmRecordDelete()) return;
    m_cursor->deleteRecord();
    m_cursor->moveFirst();
}
