#pragma once
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>

// The updater's FTP client over libcurl: downloads one remote file, uploads
// one local file, and tests that the server takes the account. Remote paths
// begin with "/" and are joined behind the server; each of their segments is
// percent-encoded. Only FTP is spoken. A transfer that cannot connect within
// the connect limit, or that moves less than a byte a second for the stall
// limit, ends as failed instead of blocking an unattended run. Failures are
// written to standard error (never the password); the callers decide what
// the user sees.
class FtpTransfer {
public:
    static constexpr std::chrono::seconds kDefaultConnectLimit{30};
    static constexpr std::chrono::seconds kDefaultStallLimit{60};
    // A download that would grow past this many bytes fails.
    static constexpr std::int64_t kDefaultLargestDownload = std::int64_t(1) << 30;

    // The one instance of the process.
    static FtpTransfer& instance();

    void setServer(const QString& server) { m_server = server; }
    void setPort(int port) { m_port = port; }
    void setUser(const QString& user) { m_user = user; }
    void setPassword(const QString& password) { m_password = password; }
    void setConnectLimit(std::chrono::seconds limit) { m_connectLimit = limit; }
    void setStallLimit(std::chrono::seconds limit) { m_stallLimit = limit; }
    void setLargestDownload(std::int64_t bytes) { m_largestDownload = bytes; }

    // Downloads into a temporary file beside `localPath`, renamed over it
    // only when the whole file arrived: a failure leaves the local file as it
    // was. A remote file of zero bytes gives an empty local file.
    bool FtpDownload(const QString& remotePath, const QString& localPath);
    // Uploads the whole local file, creating missing remote folders. A local
    // file that cannot be read fails without contacting the server.
    bool FtpUpload(const QString& remotePath, const QString& localPath);
    // The same under a temporary name beside the target, renamed into place
    // once whole, so that no client downloads half of the file.
    bool FtpUploadReplacing(const QString& remotePath, const QString& localPath);
    // Whether the server lists its login folder for the account.
    bool FtpTestConnection();
    bool FtpTestConnection(const QString& server, int port, const QString& user, const QString& password);

    // Why the last transfer failed: libcurl's code and its text.
    struct Failure {
        int code = 0;
        QString text;
    };
    const Failure& lastFailure() const { return m_lastFailure; }
    // Whether the last transfer failed because the remote file is not there.
    bool remoteFileWasMissing() const;

    // A server text that can stand in a URL as a host (a name or an address,
    // without "/", "@", "?", "#", blanks or control characters).
    static bool isUsableServer(const QString& server);
    // "ftp://" + server + the remote path with each segment percent-encoded;
    // empty for an unusable server.
    static QString transferUrl(const QString& server, const QString& remotePath);

private:
    FtpTransfer();
    ~FtpTransfer();
    FtpTransfer(const FtpTransfer&) = delete;
    FtpTransfer& operator=(const FtpTransfer&) = delete;

    struct Account;
    void* openHandle(const QString& url, const Account& account) const;
    bool perform(void* handle);
    bool upload(const QString& remotePath, const QString& localPath, const QStringList& afterwards);

    QString m_server;
    int m_port = 21;
    QString m_user;
    QString m_password;
    std::chrono::seconds m_connectLimit = kDefaultConnectLimit;
    std::chrono::seconds m_stallLimit = kDefaultStallLimit;
    std::int64_t m_largestDownload = kDefaultLargestDownload;
    Failure m_lastFailure;
};
