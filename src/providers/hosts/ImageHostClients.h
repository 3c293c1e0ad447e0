#pragma once

// Registers the image-host and HTTP-API clients of this folder in ProviderClients: the ImgBB,
// vgy and Lensdump table client, the user-defined HTTP API, Horizon, Imgur and Flickr.

namespace sv {

void registerImageHostClients();

} // namespace sv
