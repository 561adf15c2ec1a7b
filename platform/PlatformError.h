#pragma once

#include <QString>
#include <exception>

// An error raised by a platform call, with the number and text the program's handlers show.
class PlatformError : public std::exception
{
public:
    PlatformError(int number, QString description)
        : m_number(number), m_description(std::move(description)), m_what(m_description.toUtf8()) {}

    int Number() const { return m_number; }
    const QString &Description() const { return m_description; }
    const char *what() const noexcept override { return m_what.constData(); }

    // Numbers the handlers tell apart.
    static constexpr int FileNotFound = 53;
    static constexpr int PathFileAccessError = 75;
    static constexpr int PathNotFound = 76;

private:
    int m_number;
    QString m_description;
    QByteArray m_what;
};
