#pragma once

class Gallery;

// The document download page: its document tree above the version rule and
// the download folder.
void shootDownloadPageScenes(Gallery& gallery);
