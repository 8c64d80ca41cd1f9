#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// An engine error that ends the handler in which it happened: the handler's writes are
// rolled back and the user is told, in a message box titled "Error", what went wrong.
class StoreError : public std::exception {
public:
    // What went wrong, told apart by the engine where the error is made.
    enum class Kind {
        Constraint,     // a key or check the tables hold was broken
        Busy,           // another program holds the data locked
        ReadOnly,       // the data cannot be written
        Damaged,        // the data is not a sound database
        Io,             // reading or writing failed, or the disk is full
        ConnectionLost, // the engine went away
        Other           // anything else, and errors found by the system itself
    };

    explicit StoreError(QString message, Kind kind = Kind::Other, QString file = QString())
        : m_message(std::move(message)), m_bytes(m_message.toUtf8()), m_kind(kind), m_file(std::move(file)) {}
    const QString& message() const { return m_message; }
    Kind kind() const { return m_kind; }
    bool isConstraint() const { return m_kind == Kind::Constraint; }
    // Another program holds the file locked.
    bool isBusy() const { return m_kind == Kind::Busy; }
    // The file that was found locked when two files were opened together; empty when
    // not told.
    const QString& file() const { return m_file; }
    const char* what() const noexcept override { return m_bytes.constData(); }
    // What the user is told of a Constraint error, whichever engine found it.
    static QString keyTakenText() {
        return QStringLiteral("The record could not be stored: its key is already taken by another record.");
    }

private:
    QString m_message;
    QByteArray m_bytes;
    Kind m_kind = Kind::Other;
    QString m_file;
};
