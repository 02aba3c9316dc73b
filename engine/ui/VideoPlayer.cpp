/*
 * Plays a video from the engine's frame updates. play() creates a decoder that opens the file on
 * its own thread; update() asks each frame whether it is open, then advances _clock and takes the
 * picture and sound due by it. _state decides which calls have an effect. Events wait in
 * _pendingEvents until the end of update(), and closePlayback() releases the decoder and the sound
 * stream however a playback ends.
 */
#include "engine/ui/VideoPlayer.h"

#include <algorithm>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/VideoDecoder.h"

namespace engine::ui {

namespace {
// Sound is handed to the mixer this far ahead of the picture, so that it never runs dry between
// two frames.
constexpr double kSoundLead = 0.2;

// The players with an open decoder; only the engine's thread touches the list.
std::vector<VideoPlayer*>& openPlayers() {
    // Holds plain pointers: play() adds a player, and closePlayback(), which the destructor also
    // runs, takes it out before the player is gone.
    static std::vector<VideoPlayer*> players;
    return players;
}
}  // namespace

VideoPlayer* VideoPlayer::create() { return createWith(new VideoPlayer(), &VideoPlayer::init); }

VideoPlayer::VideoPlayer() = default;

VideoPlayer::~VideoPlayer() { closePlayback(); }

bool VideoPlayer::init() {
    if (!Widget::init()) return false;
    _picture = Sprite::create();
    Node::addChild(_picture);
    setTouchEnabled(true);
    return true;
}

void VideoPlayer::setKeepAspectRatioEnabled(bool enabled) {
    _keepAspectRatio = enabled;
    fitPicture();
}

void VideoPlayer::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    fitPicture();
}

void VideoPlayer::addEventListener(std::function<void(Ref*, EventType)> listener) { _listener = std::move(listener); }

void VideoPlayer::play() {
    if (_state == State::Paused) {
        resume();
        return;
    }
    if (_state == State::Playing || _state == State::Opening) return;
    closePlayback();
    _clock = 0;
    const std::string path = FileUtils::getInstance()->fullPathForFilename(_fileName);
    if (path.empty()) {
        cannotPlay("file not found");
        return;
    }
    _decoder = std::make_unique<VideoDecoder>(path);
    openPlayers().push_back(this);
    _state = State::Opening;
}

void VideoPlayer::startOnceOpen() {
    switch (_decoder->state()) {
    case VideoDecoder::State::Opening: return;
    case VideoDecoder::State::Failed: {
        // Copied first, because closePlayback() destroys the decoder that holds it.
        const std::string reason = _decoder->failure();
        closePlayback();
        cannotPlay(reason);
        return;
    }
    case VideoDecoder::State::Open:
        if (_decoder->stream()->hasSound())
            _soundStream = AudioEngine::getInstance()->openStream(VideoStream::kSoundRate, VideoStream::kSoundChannels);
        // update() goes on to play in the same frame, and PLAYING is delivered at its end.
        _state = State::Playing;
        queueEvent(EventType::PLAYING);
        return;
    }
}

void VideoPlayer::cannotPlay(const std::string& reason) {
    log("VideoPlayer: cannot play %s: %s", _fileName.c_str(), reason.c_str());
    // Ends like a played video, so a listener that waits for COMPLETED is not left waiting.
    _state = State::Completed;
    queueEvent(EventType::COMPLETED);
}

void VideoPlayer::pause() {
    if (_state != State::Playing) return;
    _state = State::Paused;
    queueEvent(EventType::PAUSED);
}

void VideoPlayer::resume() {
    if (_state != State::Paused) return;
    _state = State::Playing;
    queueEvent(EventType::PLAYING);
}

void VideoPlayer::stop() {
    // A player that is idle or already completed keeps its state and sends nothing.
    const bool wasOn = _state == State::Opening || _state == State::Playing || _state == State::Paused;
    closePlayback();
    if (!wasOn) return;
    _state = State::Stopped;
    queueEvent(EventType::STOPPED);
}

void VideoPlayer::closePlayback() {
    if (_decoder) {
        auto& players = openPlayers();
        players.erase(std::remove(players.begin(), players.end(), this), players.end());
    }
    // Destroying the decoder joins its worker, so no decoding goes on after this line.
    _decoder.reset();
    if (_soundStream) AudioEngine::getInstance()->closeStream(_soundStream);
    _soundStream = 0;
}

void VideoPlayer::complete() {
    closePlayback();
    _state = State::Completed;
    queueEvent(EventType::COMPLETED);
}

void VideoPlayer::onEnter() {
    Widget::onEnter();
    scheduleUpdate();
}

// A player taken out of the scene stops at once; nothing is sent, nobody is left to listen.
void VideoPlayer::onExit() {
    closePlayback();
    if (_state == State::Opening || _state == State::Playing || _state == State::Paused) _state = State::Stopped;
    // Otherwise they would reach the listener once the player entered a scene again.
    _pendingEvents.clear();
    Widget::onExit();
}

// A player whose file opens starts playing in the next frame, so that frame's picture is waited for
// too.
void VideoPlayer::waitForDecoders(float dt) {
    for (VideoPlayer* player : openPlayers()) {
        if (player->_state == State::Opening) player->_decoder->waitUntilOpened();
        VideoStream* stream = player->_decoder->stream();
        // A paused player is left out, as its clock stands still. At _clock 2.0 and dt 0.5 the
        // wait is for a picture later than 2.5: once that one is decoded, the newest one due at
        // 2.5 is too.
        if (stream && (player->_state == State::Opening || player->_state == State::Playing))
            stream->waitForPictureAfter(player->_clock + double(dt));
    }
}

void VideoPlayer::update(float dt) {
    if (_state == State::Opening) startOnceOpen();
    if (_state == State::Playing && _decoder) {
        _clock += double(dt);
        showDuePicture();
        feedSound();
        // Comes after the picture and sound steps because complete() resets the decoder they use;
        // its COMPLETED goes out below.
        if (_decoder->stream()->isFinished(_clock)) complete();
    }
    deliverEvents();
}

void VideoPlayer::showDuePicture() {
    VideoStream* stream = _decoder->stream();
    std::vector<uint8_t> rgba;
    if (!stream->takeDuePicture(_clock, rgba)) return;
    if (_texture) {
        _texture->updatePixels(rgba.data());
    } else {
        _texture = Texture2D::createWithRGBA(rgba.data(), stream->width(), stream->height(), _fileName);
        if (_texture) _texture->setLinearFilter(true);
        _picture->setTexture(_texture.get());
        fitPicture();
    }
    stream->recycle(std::move(rgba));
}

void VideoPlayer::feedSound() {
    std::vector<int16_t> samples;
    // At _clock 1.0 this takes the sound up to 1.2. It is taken even without an open sound stream
    // and then dropped.
    _decoder->stream()->takeSound(_clock + kSoundLead, samples);
    // The length is passed in stereo frames, not samples: 1764 samples are 882 frames, or 20 ms.
    if (_soundStream && !samples.empty())
        AudioEngine::getInstance()->queueStream(_soundStream, samples.data(),
                                                samples.size() / VideoStream::kSoundChannels);
}

void VideoPlayer::fitPicture() {
    if (!_picture) return;
    _picture->setPosition(_contentSize.width * 0.5f, _contentSize.height * 0.5f);
    Size picture = _picture->getContentSize();
    if (picture.width <= 0 || picture.height <= 0) return;
    float scaleX = _contentSize.width / picture.width, scaleY = _contentSize.height / picture.height;
    // An 800 by 400 picture in a 400 by 300 widget has scales 0.5 and 0.75; the smaller keeps it
    // whole at 400 by 200.
    if (_keepAspectRatio) scaleX = scaleY = std::min(scaleX, scaleY);
    _picture->setScale(scaleX, scaleY);
}

void VideoPlayer::queueEvent(EventType type) { _pendingEvents.push_back(type); }

void VideoPlayer::deliverEvents() {
    if (_pendingEvents.empty()) return;
    RefPtr<VideoPlayer> keepAlive(this);
    std::vector<EventType> events;
    // Swapped out, so events that a listener causes by calling play() or stop() go into the
    // emptied list and wait for the next update instead of changing the one being walked.
    events.swap(_pendingEvents);
    for (EventType type : events) {
        if (_listener) _listener(this, type);
    }
}

}  // namespace engine::ui
