#pragma once
#include "shared/pipe/PipeFrame.h"
#include "shared/pipe/ZlibGzip.h"

#include <gtest/gtest.h>

#include <string>

// `text` as the gzip stream a peer sends as a frame's payload.
inline std::string gzipOf(const std::string& text)
{
    std::string stream;
    EXPECT_EQ(zlibGzipCompress(text.data(), text.size(), stream, PipeFrame::kMaxPayloadSize), 0);
    return stream;
}
