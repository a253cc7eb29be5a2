#pragma once
// The player of the training videos: opens a video file by name, plays it forwards,
// stops it (back at the start) and runs it backwards. Backwards is the position stepped
// back at the pace of the clock while the player is paused, since the players' back ends
// do not reliably play at a negative rate. The picture goes to a video widget on the
// screen, or to a video sink (tests).
//
// Qt's FFmpeg back end is used unless QT_MEDIA_BACKEND names another: it comes with
// Qt Multimedia itself and plays every container the video list offers, where the
// GStreamer back end needs further plug-in packages for most of them.

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class QAudioOutput;
class QMediaPlayer;
class QVideoSink;
class QVideoWidget;

namespace velmorak {

class TrainingVideoPlayer : public QObject {
    Q_OBJECT
public:
    explicit TrainingVideoPlayer(QObject* parent = nullptr);
    ~TrainingVideoPlayer() override;

    void set_video_output(QVideoWidget* widget);
    void set_video_sink(QVideoSink* sink);

    // Gives the player the file and starts playing it.
    void open(const QString& file);
    // Play forwards from where the video stands (after the end: from the start).
    void play();
    // Stop, back at the start.
    void stop();
    // Run backwards from where the video stands, down to the start.
    void reverse();

    qint64 position() const;
    qint64 duration() const;
    bool playing() const;
    bool reversing() const { return reverse_timer_.isActive(); }
    QString file() const { return file_; }
    QMediaPlayer& media_player() { return *player_; }

    // How often a backwards step is taken.
    static constexpr int kReverseStepMs = 40;

Q_SIGNALS:
    // The file cannot be played; the text is the player's own.
    void failed(const QString& message);
    // The video reached its end playing forwards.
    void finished();

private:
    void step_back();
    void end_reverse();

    std::unique_ptr<QMediaPlayer> player_;
    std::unique_ptr<QAudioOutput> audio_;
    QTimer reverse_timer_;
    QElapsedTimer since_step_;
    qint64 reverse_position_ = 0;
    QString file_;
};

}  // namespace velmorak
