// How long the main window's song view takes to draw one frame of the
// benchmark song's take: 100 tracks of 999 measures of sixteenths, 1,598,400
// notes, laid out once (read back from its MIDI bytes) before the frames are
// timed. A frame at 60 Hz has 16.7 ms.
//
//   cmake --build build/release --target song_view_bench
//   build/release/bench/song_view_bench

#include "app/SongView.h"
#include "generator/SongWriter.h"
#include "model/SongState.h"
#include "take/TakeReader.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

using namespace stochord;

constexpr int kTracks = 100;
constexpr std::uint8_t kSixteenth = 4;

SongState benchmarkSong()
{
    SongState song;
    song.mode = SongMode::ModeRandom;
    for (int t = 0; t < kTracks; ++t) {
        Track track;
        track.startMeasure = 1;
        track.endMeasure = 999;
        track.channel = static_cast<std::uint8_t>(t % 16 + 1);
        track.patch = static_cast<std::uint8_t>(t);
        for (std::uint8_t key = 0; key < 49; ++key)
            track.noteTable.add({WeightEntry::kFromNone, key, static_cast<std::uint8_t>(key % 99 + 1)});
        track.rhythmTable.add({WeightEntry::kFromNone, kSixteenth, 1});
        song.tracks.insert(track);
    }
    return song;
}

struct Scene {
    SongState song = benchmarkSong();
    std::unique_ptr<SongView> view;

    Scene()
    {
        TakeReadResult read = readTake(firstGenerateMidi(song, 0));
        if (!read.ok)
            std::abort();
        view = std::make_unique<SongView>(song, nullptr);
        view->resize(1600, 1000);
        view->SetTake(std::make_shared<const Take>(std::move(read.take)));
    }
};

Scene& scene()
{
    static Scene instance;
    return instance;
}

// One frame into an image of the view's size at `ratio` device pixels per pixel.
void drawFrames(benchmark::State& state, double ratio, int height, double zoom)
{
    SongView& view = *scene().view;
    view.resize(1600, height);
    view.FitWidth();
    if (zoom > 1)
        view.ZoomBy(zoom, 800);
    QImage image(view.size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    for (auto _ : state) {
        view.InvalidateLanes(); // a frame drawn from nothing, as after a scroll or a zoom
        QPainter painter(&image);
        view.Render(painter, ratio);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["notes"] = static_cast<double>(view.CurrentTake()->noteCount());
}

// The whole song across 1600 pixels: about 400 notes to a pixel column.
void BM_WholeSong_1600x1000(benchmark::State& state)
{
    drawFrames(state, 1.0, 1000, 1);
}

// Every one of the 100 lanes visible at once: all 1.6 million notes are looked at.
void BM_WholeSong_AllLanes_1600x5200(benchmark::State& state)
{
    drawFrames(state, 1.0, 5200, 1);
}

void BM_WholeSong_1600x1000_Scale2(benchmark::State& state)
{
    drawFrames(state, 2.0, 1000, 1);
}

// Zoomed in to about twelve measures: notes are drawn one by one.
void BM_TwelveMeasures_1600x1000(benchmark::State& state)
{
    drawFrames(state, 1.0, 1000, 80);
}

// While a take plays only the playhead moves: the lanes' picture is kept.
void BM_PlayheadFrame_1600x1000(benchmark::State& state)
{
    SongView& view = *scene().view;
    view.resize(1600, 1000);
    view.FitWidth();
    QImage image(view.size(), QImage::Format_RGB32);
    std::uint32_t tick = 0;
    for (auto _ : state) {
        view.SetPlayhead(tick += 15);
        QPainter painter(&image);
        view.Render(painter, 1.0);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    view.SetPlayhead(std::nullopt);
}

BENCHMARK(BM_WholeSong_1600x1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayheadFrame_1600x1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeSong_AllLanes_1600x5200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeSong_1600x1000_Scale2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwelveMeasures_1600x1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
