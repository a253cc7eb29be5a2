#include "windows/help/training_video_player.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoSink>
#include <QVideoWidget>

#include <algorithm>

namespace velmorak {

namespace {

// The back end is chosen when the first player is made.
void choose_media_backend() {
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

}  // namespace

TrainingVideoPlayer::TrainingVideoPlayer(QObject* parent) : QObject(parent) {
    choose_media_backend();
    player_ = std::make_unique<QMediaPlayer>();
    audio_ = std::make_unique<QAudioOutput>();
    player_->setAudioOutput(audio_.get());
    reverse_timer_.setInterval(kReverseStepMs);
    connect(&reverse_timer_, &QTimer::timeout, this, &TrainingVideoPlayer::step_back);
    connect(player_.get(), &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error error, const QString& text) {
                if (error == QMediaPlayer::NoError) return;
                end_reverse();
                Q_EMIT failed(text.isEmpty() ? QString("The video cannot be played") : text);
            });
    connect(player_.get(), &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia) Q_EMIT finished();
    });
}

TrainingVideoPlayer::~TrainingVideoPlayer() {
    reverse_timer_.stop();
    // The player lets go of its outputs before they go.
    player_->stop();
    player_->setVideoOutput(nullptr);
    player_.reset();
}

void TrainingVideoPlayer::set_video_output(QVideoWidget* widget) { player_->setVideoOutput(widget); }

void TrainingVideoPlayer::set_video_sink(QVideoSink* sink) { player_->setVideoSink(sink); }

void TrainingVideoPlayer::open(const QString& file) {
    end_reverse();
    file_ = file;
    player_->setSource(QUrl::fromLocalFile(file));
    player_->play();
}

void TrainingVideoPlayer::play() {
    end_reverse();
    player_->play();
}

void TrainingVideoPlayer::stop() {
    end_reverse();
    player_->stop();
    player_->setPosition(0);
}

void TrainingVideoPlayer::reverse() {
    if (player_->source().isEmpty()) return;
    // At the end the player may already stand stopped; it starts back from the end.
    qint64 from = player_->position();
    if (player_->mediaStatus() == QMediaPlayer::EndOfMedia) from = std::max(from, player_->duration());
    player_->pause();
    reverse_position_ = from;
    player_->setPosition(reverse_position_);
    since_step_.start();
    reverse_timer_.start();
}

void TrainingVideoPlayer::step_back() {
    // Each step goes back by the time that has passed, so the pace holds however late
    // the timer fires.
    reverse_position_ = std::max<qint64>(0, reverse_position_ - since_step_.restart());
    player_->setPosition(reverse_position_);
    if (reverse_position_ == 0) end_reverse();
}

void TrainingVideoPlayer::end_reverse() { reverse_timer_.stop(); }

qint64 TrainingVideoPlayer::position() const { return player_->position(); }

qint64 TrainingVideoPlayer::duration() const { return player_->duration(); }

bool TrainingVideoPlayer::playing() const { return player_->playbackState() == QMediaPlayer::PlayingState; }

}  // namespace velmorak
