#include "chart/image_bands.h"

#include <QImage>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

#if defined(__SANITIZE_THREAD__)
#define ZORVELL_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZORVELL_TSAN 1
#endif
#endif
#ifdef ZORVELL_TSAN
#include <sanitizer/tsan_interface.h>
#endif

namespace zorvell::chart {

namespace {

std::atomic<unsigned> mostThreads{8};

// Qt's pool hands a task to its thread under a lock of its own that
// ThreadSanitizer does not see (a futex, in a library built without it), so
// the task, built on one thread and run and deleted on another, would look
// like a race to it. The hand-off is told to it instead: released once the
// task is built, acquired first thing when it runs, before anything of the
// task is read. Nothing in any other build.
#ifdef ZORVELL_TSAN
char handOff;
void HandOver() { __tsan_release(&handOff); }
void TakeOver() { __tsan_acquire(&handOff); }
#else
void HandOver() {}
void TakeOver() {}
#endif

// `work` as a task of the pool, deleted by the pool once it has run.
template <typename Work>
class PoolTask final : public QRunnable {
public:
    explicit PoolTask(Work work) : work_(std::move(work)) {}
    void run() override {
        TakeOver();
        work_();
    }

private:
    Work work_;
};

// Runs `work` on a thread of the pool.
template <typename Work>
void StartOnPool(Work work) {
    QRunnable* task = new PoolTask<Work>(std::move(work));
    HandOver();
    QThreadPool::globalInstance()->start(task);
}

// Columns the smoothing of a shape's edges reaches beyond its corners.
constexpr double kSmoothing = 2;

void DrawSteps(QPainter& painter, const std::vector<BandStep>& steps, double left, double right) {
    for (const BandStep& step : steps) step(painter, left, right);
}

// The image the painter draws into when a band of it drawn by a painter of
// its own comes out the same; null otherwise.
QImage* BandableImage(QPainter& painter) {
    QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Image) return nullptr;
    auto* image = static_cast<QImage*>(device);
    const QTransform transform = painter.deviceTransform();
    const bool plain = image->isDetached() && image->depth() == 32 && image->devicePixelRatio() == 1 &&
        transform.type() <= QTransform::TxTranslate && transform.dx() == std::round(transform.dx()) &&
        transform.dy() == std::round(transform.dy()) && painter.opacity() == 1 &&
        painter.compositionMode() == QPainter::CompositionMode_SourceOver &&
        painter.backgroundMode() == Qt::TransparentMode;
    if (!plain) return nullptr;
    // A band's painter is clipped to whole pixels of one rectangle.
    if (painter.hasClipping()) {
        const QRectF bounds = painter.clipBoundingRect();
        if (bounds != QRectF(bounds.toAlignedRect()) || painter.clipRegion().rectCount() != 1) return nullptr;
    }
    return image;
}

// The cuts between bands: about as many of `workAt` in each.
std::vector<int> Cuts(std::vector<double> workAt, unsigned bands, const QRect& clip) {
    std::vector<int> cuts{clip.left()};
    for (unsigned k = 1; k < bands; ++k) {
        const auto nth = workAt.begin() + static_cast<std::ptrdiff_t>(workAt.size() * k / bands);
        std::nth_element(workAt.begin(), nth, workAt.end());
        const double at = std::clamp(*nth, static_cast<double>(clip.left()), clip.right() + 1.0);
        const int cut = static_cast<int>(std::lround(at));
        if (cut > cuts.back() && cut < clip.right() + 1) cuts.push_back(cut);
    }
    cuts.push_back(clip.right() + 1);
    return cuts;
}

// What the threads share of one picture. They are woken while the picture
// is being prepared and wait for it; then whichever thread is free takes
// the next band, so a thread that wakes late finds less or nothing to do,
// and the picture does not wait for it: it only keeps this alive.
struct Picture {
    // Set once, before `ready`.
    const BandDrawing* drawing = nullptr;
    const QImage* image = nullptr;
    uchar* bits = nullptr;  // the image's, not shared: taken without a copy
    QPointF offset;
    QRect clip;
    std::vector<int> cuts;  // empty: nothing for the threads

    std::atomic<bool> ready{false};
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> undrawn{0};

    std::size_t bands() const { return cuts.empty() ? 0 : cuts.size() - 1; }

    void publish() {
        undrawn = bands();
        ready.store(true, std::memory_order_release);
        ready.notify_all();
    }

    // On a thread of the pool: waits for the picture, then draws bands
    // until none is left.
    void help() {
        ready.wait(false, std::memory_order_acquire);
        drawBands();
    }

    void drawBands() {
        for (std::size_t k = next++; k < bands(); k = next++) {
            drawBand(cuts[k], cuts[k + 1]);
            if (--undrawn == 0) undrawn.notify_all();
        }
    }

    void waitUntilDrawn() {
        for (std::size_t left = undrawn.load(); left != 0; left = undrawn.load()) undrawn.wait(left);
    }

    // A painter of its own on the picture's memory, clipped to the band.
    // It sees the whole image, as the picture's painter does: the
    // rasteriser does not come out quite the same along an outline cut at
    // the image's edge.
    void drawBand(int x0, int x1) const {
        QImage whole(bits, image->width(), image->height(), image->bytesPerLine(), image->format());
        QPainter painter(&whole);
        painter.setClipRect(QRect(x0, clip.top(), x1 - x0, clip.height()));
        painter.translate(offset);
        DrawSteps(painter, drawing->steps, x0 - offset.x() - kSmoothing, x1 - offset.x() + kSmoothing);
    }
};

// Lets the threads go whatever becomes of the picture.
struct Publishing {
    Picture& picture;
    ~Publishing() {
        if (!picture.ready.load()) picture.publish();
    }
};

}  // namespace

unsigned SetMostBandThreads(unsigned threads) { return mostThreads.exchange(std::max(1u, threads)); }

void DrawInBands(QPainter& painter, std::size_t shapes, const std::function<BandDrawing()>& prepare) {
    constexpr double kEverything = std::numeric_limits<double>::infinity();
    const unsigned threads =
        std::min(mostThreads.load(),
                 static_cast<unsigned>(std::max(1, QThreadPool::globalInstance()->maxThreadCount())));
    QImage* image = threads > 1 && shapes >= kShapesWorthBands ? BandableImage(painter) : nullptr;
    if (!image) {
        const BandDrawing drawing = prepare();
        DrawSteps(painter, drawing.steps, -kEverything, kEverything);
        return;
    }
    // One thread wakes the others, sparing this one the time.
    auto picture = std::make_shared<Picture>();
    StartOnPool([picture, threads] {
        for (unsigned k = 2; k < threads; ++k) StartOnPool([picture] { picture->help(); });
        picture->help();
    });
    const Publishing publishing{*picture};

    const BandDrawing drawing = prepare();
    const QTransform transform = painter.deviceTransform();
    const QPointF offset(transform.dx(), transform.dy());
    QRect clip = image->rect();
    if (painter.hasClipping()) clip &= painter.clipBoundingRect().translated(offset).toAlignedRect();
    if (drawing.workAt.empty() || clip.isEmpty()) {
        picture->publish();  // nothing for the threads
        DrawSteps(painter, drawing.steps, -kEverything, kEverything);
        return;
    }
    std::vector<double> workAt = drawing.workAt;
    for (double& x : workAt) x += offset.x();
    picture->drawing = &drawing;
    picture->image = image;
    picture->bits = image->bits();
    picture->offset = offset;
    picture->clip = clip;
    picture->cuts = Cuts(std::move(workAt), threads, clip);
    picture->publish();
    picture->drawBands();
    picture->waitUntilDrawn();
}

}  // namespace zorvell::chart
