// The movie module's table.
#include "platform/ModuleHost.h"
#include "recording/MovieModule.h"

namespace sv {

namespace {
const MovieModule kTable{&makeLibavMovieEncoder, &mixAudio,          &remuxMovie,
                         &av::probeMovie,        &av::isUsableMovie, &convertMovie};
} // namespace

const void* modules::table() {
    return &kTable;
}

} // namespace sv
