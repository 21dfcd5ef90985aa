// Acting on modal windows (boxes, dialogs) from inside their own loops in the platform's tests.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QObject>
#include <QTimer>
#include <QWidget>

namespace plattest {

// Steps that run one after another, each once the state it needs is there (a box shown, a window
// gone), never after a guessed time: a busy machine only makes the test slower. Looks every 5 ms
// from whichever event loop runs, nested modal loops included. A step whose state has not come
// after 60 s is not run, and neither are those after it, which the test's expectations then show.
class ModalSteps {
public:
    ModalSteps() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this]() { Look(); });
        clock_.start();
        timer_.start();
    }
    ModalSteps(const ModalSteps&) = delete;
    ModalSteps& operator=(const ModalSteps&) = delete;

    // A step: act runs once ready() holds and the steps before it have run.
    ModalSteps& When(std::function<bool()> ready, std::function<void()> act) {
        steps_.push_back({std::move(ready), std::move(act)});
        return *this;
    }
    // A step on the next look after the step before it.
    ModalSteps& Then(std::function<void()> act) {
        return When([]() { return true; }, std::move(act));
    }
    // A step on the shown modal widget of type T (a box, a dialog) at the top.
    template <typename T>
    ModalSteps& OnModal(std::function<void(T*)> act) {
        return When([]() { return Top<T>() != nullptr; }, [act]() { act(Top<T>()); });
    }
    // Whether every step has run.
    bool Done() const { return acted_ == steps_.size(); }

    // The shown modal widget at the top when it is a T, else null.
    template <typename T>
    static T* Top() {
        auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
        return w && w->isVisible() ? w : nullptr;
    }

private:
    struct Step {
        std::function<bool()> ready;
        std::function<void()> act;
    };
    void Look() {
        if (next_ < steps_.size() && clock_.elapsed() < 60000 && steps_[next_].ready()) {
            // The step counts as run before it acts, and acts from a timer of its own: its act may
            // open a loop in which the next steps run, and Qt never runs a timer again while its
            // own handler runs.
            QTimer::singleShot(0, &scope_, [this, act = steps_[next_++].act]() {
                act();
                ++acted_;
            });
        }
        if (next_ == steps_.size())
            timer_.stop();
    }
    QObject scope_;
    QTimer timer_;
    QElapsedTimer clock_;
    std::vector<Step> steps_;
    size_t next_ = 0;  // the next step to look at
    size_t acted_ = 0; // steps whose act has ended
};

// Closes a message box still open after 60 s, so that a test whose key did not reach its box goes
// on and says so (stuck); a bound for a failure, never for success.
class StuckBoxCloser {
public:
    explicit StuckBoxCloser(bool& stuck) : stuck_(stuck) {
        QTimer::singleShot(60000, &scope_, [this]() { Close(); });
    }
    StuckBoxCloser(const StuckBoxCloser&) = delete;
    StuckBoxCloser& operator=(const StuckBoxCloser&) = delete;

private:
    void Close() {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            stuck_ = true;
            box->reject();
        }
    }
    bool& stuck_;
    QObject scope_;
};

} // namespace plattest
