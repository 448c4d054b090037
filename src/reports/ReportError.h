#pragma once

#include <QString>

#include <stdexcept>

namespace reports {

// A failure of a report or an export that the user must read: the text is Hungarian and
// complete. Database failures stay db::Error.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

}  // namespace reports
