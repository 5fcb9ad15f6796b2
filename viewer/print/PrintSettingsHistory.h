#pragma once
#include <QString>

#include <optional>

// The print settings a user chose last, remembered for the next page setup
// in "LookwellPrintSet.ini" beside the program, section
// "HistoryPrintSettings". A value that is missing or empty counts as absent
// (so does every value while the file does not exist); values are read up to
// 255 characters, as the platform's profile buffer held them.
class PrintSettingsHistory {
public:
    static constexpr const char* kFileName = "LookwellPrintSet.ini";

    explicit PrintSettingsHistory(QString path);
    // The history beside the running program.
    static PrintSettingsHistory besideProgram();

    const QString& path() const { return m_path; }
    std::optional<QString> read(const char* key) const;
    // Creates the file first when it does not exist; false, with the reason,
    // when it cannot be created or written.
    bool write(const char* key, const QString& value, QString* error) const;

private:
    QString m_path;
};
