#pragma once
#include <QString>

// A record that fails a business check before submission; the dialog that ran
// the check shows getMsg().
class CBizValidateException {
public:
    explicit CBizValidateException(const QString& message);

    // The translated "Validate failed :" directly followed by the reason.
    QString getMsg() const;

private:
    QString m_format;
    QString m_message;
};
