#pragma once
#include "serverapi/WaitOverlay.h"

#include <QDialog>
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
// As the server calls' WaitOverlay it runs the loading animation without caption.
class DlgLoading_Gen : public QDialog, public WaitOverlay {
    Q_OBJECT

public:
    DlgLoading_Gen();
    ~DlgLoading_Gen() override;

    static DlgLoading_Gen* getInstance();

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
    static QString gifPath(int gifKind);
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
    // The nested loops of the blocking starts now waiting, innermost last.
    QVector<QEventLoop*> m_waiters;

    // Where the next caption step starts; shared by every overlay of the
    // process and kept across starts and stops.
    static int s_captionOffset;
};
