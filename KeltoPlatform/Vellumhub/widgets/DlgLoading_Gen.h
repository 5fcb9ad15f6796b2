#pragma once
#include "serverapi/WaitOverlay.h"

#include <QDialog>
#include <QPointer>
#include <QVector>

class QEventLoop;
class QLabel;
class QMovie;
class QTimer;

// The loading overlay shown while the client waits: an animation in a
// frameless, translucent, always-on-top modal window centred on the window
// that asked, with an optional scrolling caption below it. getInstance() gives
// the process-wide one; owners may also hold their own.
//
// A start runs the overlay until the next stop; a blocking start returns only
// then. The overlay runs whether or not its animation loads (without one it
// shows the caption alone), so a caller's wait never hangs on an image file.
// Starts while it runs join the running period: the first start's animation
// stays, and one stop ends it for every blocking start still waiting, the
// innermost returning first. Only a stop ends it; Escape and close are ignored.
//
// As the server calls' WaitOverlay it runs the loading animation without
// caption and counts the waits: an end ends only the latest wait still
// running (a blocking one returns then), and the last end hides the overlay,
// so a call made within a window's longer wait never uncovers the window.
class DlgLoading_Gen : public QDialog, public WaitOverlay {
    Q_OBJECT

public:
    DlgLoading_Gen();
    ~DlgLoading_Gen() override;

    static DlgLoading_Gen* getInstance();

    // Takes the running overlay out of sight for a scope in which a dialog
    // runs over the window it covers, and shows it again after, if it still
    // runs then.
    class Aside {
    public:
        explicit Aside(DlgLoading_Gen& overlay);
        ~Aside();
        Aside(const Aside&) = delete;
        Aside& operator=(const Aside&) = delete;

    private:
        QPointer<DlgLoading_Gen> m_overlay;
        bool m_wasShown;
    };

    // The caption and its scroll step; shown only by a start with showText.
    void setCaption(const QString& caption, int intervalMs);
    // gifKind 0 is the login animation, 1 to 5 the loading animations; any
    // other kind has none.
    void startLoading(QWidget* parent, int gifKind, bool block, bool showText);
    void stopLoading();

    void beginWait(QWidget* window, bool blocking) override;
    void endWait() override;

private slots:
    void slot_scrollCaption();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // A blocking start's nested loop; it ends once fewer than `waits`
    // counted waits run (with 0, only a stop ends it).
    struct Waiter {
        QEventLoop* loop;
        int waits;
        bool operator==(const Waiter& other) const { return loop == other.loop; }
    };

    static QString gifPath(int gifKind);
    void present(QWidget* parent, int gifKind, bool showText);
    void waitUntilBelow(int waits);
    void hideOverlay();
    // Sets up the animation of `path`; returns the picture's height, 0 without one.
    int prepareAnimation(const QString& path);
    // Shows the caption's first step when it is to run; returns whether it runs.
    bool prepareCaption(bool showText);
    void placeOver(QWidget* parent, int pictureHeight);

    QMovie* m_movie = nullptr;
    QLabel* m_movieLabel;
    QLabel* m_captionLabel;
    QString m_caption;
    int m_intervalMs = 500;
    QTimer* m_captionTimer;
    // The blocking starts now waiting, innermost last.
    QVector<Waiter> m_waiters;
    // The counted waits now running.
    int m_counted = 0;

    // Where the next caption step starts; shared by every overlay of the
    // process and kept across starts and stops.
    static int s_captionOffset;
};
