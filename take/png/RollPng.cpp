/*
 * Renders an SVG to PNG bytes in memory: librsvg parses and draws it, cairo holds the pixels and
 * encodes them. Each step that can fail returns early with a message and ok still false, and the
 * owning pointers release whatever had been made by then.
 */
#include "take/png/RollPng.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <memory>

namespace stochord {

namespace {

// One deleter serves all four C types by overload; unique_ptr does not call it for null, so the
// release functions never see one.
struct Deleter {
    void operator()(RsvgHandle* p) const { g_object_unref(p); }
    void operator()(cairo_surface_t* p) const { cairo_surface_destroy(p); }
    void operator()(cairo_t* p) const { cairo_destroy(p); }
    void operator()(GError* p) const { g_error_free(p); }
};
template <class T> using Owned = std::unique_ptr<T, Deleter>;

std::string messageOf(const char* what, GError* error)
{
    std::string message = what;
    if (error != nullptr && error->message != nullptr)
        message += std::string(": ") + error->message;
    return message;
}

// Cairo calls this repeatedly with pieces of the PNG, so each is appended to the string passed as
// closure.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

PngResult svgToPng(std::string_view svg, double scale)
{
    PngResult result;
    GError* rawError = nullptr;
    Owned<RsvgHandle> handle(
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &rawError));
    // Taken over before the check, so that the error is freed on every way out.
    Owned<GError> error(rawError);
    if (!handle) {
        result.error = messageOf("The picture could not be read", error.get());
        return result;
    }
    gdouble width = 0;
    gdouble height = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &width, &height) || width < 1 || height < 1) {
        result.error = "The picture has no size in pixels";
        return result;
    }
    // Rounded up so that no edge is cut off: 33.3 wide at scale 1.5 is 49.95, which makes 50
    // pixels.
    const int pixelsWide = static_cast<int>(std::ceil(width * scale));
    const int pixelsHigh = static_cast<int>(std::ceil(height * scale));
    // Opaque pictures: RGB, no alpha channel to store.
    Owned<cairo_surface_t> surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, pixelsWide, pixelsHigh));
    // Cairo reports failure through the surface's status, not through a null pointer.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        result.error = std::string("No image of that size could be made: ") +
                       cairo_status_to_string(cairo_surface_status(surface.get()));
        return result;
    }
    // A new surface of this format starts black, so whatever the SVG leaves unpainted comes out
    // black.
    Owned<cairo_t> cairo(cairo_create(surface.get()));
    // The scale sits in the cairo context, so the viewport below stays in the picture's own
    // unscaled size.
    cairo_scale(cairo.get(), scale, scale);
    const RsvgRectangle viewport{0, 0, width, height};
    // GLib expects the error pointer to be null before a call that may set it.
    rawError = nullptr;
    const bool drawn = rsvg_handle_render_document(handle.get(), cairo.get(), &viewport, &rawError);
    error.reset(rawError);
    if (!drawn) {
        result.error = messageOf("The picture could not be drawn", error.get());
        return result;
    }
    // Finishes pending drawing before the pixels are read.
    cairo_surface_flush(surface.get());
    const cairo_status_t written =
        cairo_surface_write_to_png_stream(surface.get(), appendBytes, &result.bytes);
    if (written != CAIRO_STATUS_SUCCESS) {
        // Some bytes may already have been appended, so a failed result drops them.
        result.bytes.clear();
        result.error = std::string("The PNG could not be written: ") + cairo_status_to_string(written);
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace stochord
