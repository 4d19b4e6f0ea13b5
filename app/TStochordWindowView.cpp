// The main window's song view: set-up, editing a track from its lane, and
// saving the picture.
#include "app/SongView.h"
#include "app/SongViewAccessible.h"
#include "app/TStochordWindow.h"
#include "app/TakeDrag.h"
#include "app/WeightsPanel.h"

#include "dialogs/SongMenuItems.h"
#include "dialogs/TConditionalTrackDialog.h"
#include "dialogs/TRandomTrackDialog.h"
#include "io/OutputFile.h"
#include "model/SongState.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "resources/CommandIds.h"
#include "take/TakeFeed.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QSplitter>
#include <QSvgGenerator>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace stochord {

namespace {

bool endsWithNoCase(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() &&
           std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

} // namespace

void TStochordWindow::SetupSongView()
{
    QWidget* frame = Widget();
    auto* splitter = new QSplitter(Qt::Vertical, frame);
    splitter->setChildrenCollapsible(false);
    view_ = new SongView(songState(), splitter);
    panel_ = new WeightsPanel(splitter);
    splitter->addWidget(SetupTakes(splitter));
    splitter->addWidget(panel_);
    // The panel's maps grow with the window too, the lanes more.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    panel_->hide(); // until the first take
    if (auto* layout = qobject_cast<QVBoxLayout*>(frame->layout())) {
        // The view takes the place of the empty stretch under the menu.
        while (layout->count() > 0)
            delete layout->takeAt(0);
        layout->addWidget(splitter, 1);
    }
    view_->SetEditHandler([this](std::size_t index) { EditTrack(index); });
    view_->SetTrackFocusHandler([this](std::optional<std::size_t> track) {
        const auto& take = view_->CurrentTake();
        // The panel's first showing takes a quarter of the height; after that
        // the splitter keeps whatever the user made of it.
        if (take != nullptr && panel_->isHidden()) {
            panel_->show();
            if (auto* panes = qobject_cast<QSplitter*>(panel_->parentWidget())) {
                const int total = panes->height();
                const int panel = std::max(WeightsPanel::kPreferredHeight, total / 4);
                panes->setSizes({std::max(0, total - panel), panel});
            }
        }
        panel_->setVisible(take != nullptr);
        panel_->Show(songState(), take, track);
    });
    view_->SetSavePictureHandler([this] { SavePicture(); });
    // Seeks and mutes go to whatever plays through the feed: nothing when nothing plays.
    view_->SetSeekHandler([this](std::uint32_t tick) { takes_.requestSeek(tick); });
    view_->SetMuteHandler([this](std::uint16_t channels) { takes_.setMutedChannels(channels); });
    takes_.setTakeListener([this](std::shared_ptr<const Take> take) {
        view_->SetTake(std::move(take));
        ShowTakeState();
    });
    new TakeDragSource(
        *view_, [this] { return ShownTake(); }, [] { return songState().fileName; });
    takes_.setPlayheadListener([this](std::optional<std::uint32_t> tick) {
        view_->SetPlayhead(tick);
        announcePlayhead(*view_);
    });
    view_->SongChanged();
}

void TStochordWindow::EditTrack(std::size_t index)
{
    SongState& song = songState();
    if (index >= song.tracks.count())
        return;
    // A deep copy, as the Track View's Edit makes: the settings work on the scratch track.
    song.ScratchTrack = song.tracks.at(index);
    int result = 0;
    if (song.mode == SongMode::ModeConditional) {
        TConditionalTrackDialog dialog(this);
        result = dialog.Execute();
    } else {
        TRandomTrackDialog dialog(this);
        result = dialog.Execute();
    }
    if (result == 1) {
        song.tracks.removeAt(index);
        song.tracks.insert(song.ScratchTrack);
        song.modified = true;
        applySongMenu(this, songMenuFor(song, SongMenuMoment::TrackViewUpdate));
        RecordStep("Edit Track " + std::to_string(index + 1));
    }
    view_->SongChanged();
    ShowTakeState();
}

void TStochordWindow::SavePicture()
{
    std::string path = "*.PNG;*.SVG";
    if (!RunFileDialog(this, FileDialogKind::SaveAs, path, {}, "Save Picture"))
        return;
    if (!endsWithNoCase(path, ".png") && !endsWithNoCase(path, ".svg"))
        path += ".png";
    const std::string reason = WritePicture(path);
    if (!reason.empty()) {
        MessageBox(this, "Cannot write the picture " + path + ".\n" + reason, "Save Picture",
                   MbIcon::Exclamation);
    }
}

std::string TStochordWindow::WritePicture(const std::string& path) const
{
    // Drawn into memory first, then written as every other file is
    // (io/OutputFile.h): a full disk leaves the previous picture as it was.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const QSize size = view_->size();
    if (endsWithNoCase(path, ".svg")) {
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setSize(size);
        generator.setViewBox(QRect(QPoint(0, 0), size));
        generator.setTitle(QStringLiteral("Stochord"));
        generator.setDescription(view_->HeaderText());
        QPainter painter;
        if (!painter.begin(&generator))
            return "The picture could not be drawn.";
        view_->Render(painter, 1.0, true);
        if (!painter.end())
            return "The picture could not be drawn.";
    } else {
        const double ratio = view_->devicePixelRatioF();
        QImage image(size * ratio, QImage::Format_RGB32);
        if (image.isNull())
            return "The picture is too large to draw.";
        image.setDevicePixelRatio(ratio);
        {
            QPainter painter(&image);
            view_->Render(painter, ratio);
        }
        if (!image.save(&buffer, "PNG"))
            return "The picture could not be drawn.";
    }
    OutputFile out{std::filesystem::path(path)};
    if (out.isOpen() &&
        out.write(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))))
        out.commit();
    if (out.result() == FileWriteResult::Ok)
        return {};
    std::string reason = out.reason();
    if (out.result() == FileWriteResult::WriteFailed && out.replacing())
        reason += "\nAn existing file of that name was left as it was.";
    return reason;
}

} // namespace stochord
