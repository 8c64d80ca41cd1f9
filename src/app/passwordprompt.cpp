#include "app/passwordprompt.h"

#include "store/serverpassword.h"
#include "widgets/cellfont.h"
#include "widgets/screen.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace PasswordPrompt {

std::optional<QString> ask(const QString& shownServer) {
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("ServerPassword"));
    dialog.setWindowTitle(QStringLiteral("Database Server Password"));
    dialog.setFont(formFont());
    auto* label = new QLabel(
        QStringLiteral(
            "The database server asks for the password of this login:\n\n%1\n\nIt is kept until the "
            "program ends, and never written to a file.")
            .arg(shownServer),
        &dialog);
    label->setObjectName(QStringLiteral("lblServer"));
    label->setWordWrap(true);
    auto* password = new QLineEdit(&dialog);
    password->setObjectName(QStringLiteral("txtPassword"));
    password->setEchoMode(QLineEdit::Password);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(label);
    layout->addWidget(password);
    layout->addWidget(buttons);
    dialog.setMinimumWidth(tw(6000));
    password->setFocus();
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return password->text();
}

void install() {
    ServerPassword::setPrompt(&ask);
}

} // namespace PasswordPrompt
