// The browser build's stand-in for libmd's MD5 gives the desktop's digests, so a record signed by
// one build reads in the other: compared with the store's digest (libmd here) over lengths that
// end inside, at and across the 64-byte blocks and the 56-byte padding limit, fed whole and in
// uneven pieces.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/web/compat/md5.h"
#include "services/Storage.h"

namespace {

std::string Hex(const uint8_t* digest) {
    std::string out;
    char byte[3];
    for (int i = 0; i < MD5_DIGEST_LENGTH; ++i) {
        std::snprintf(byte, sizeof byte, "%02x", digest[i]);
        out += byte;
    }
    return out;
}

std::string WebMd5(const std::string& input, size_t piece) {
    merrow_md5::Context ctx;
    merrow_md5::MD5Init(&ctx);
    const auto* data = reinterpret_cast<const uint8_t*>(input.data());
    for (size_t at = 0; at < input.size(); at += piece) {
        merrow_md5::MD5Update(&ctx, data + at, std::min(piece, input.size() - at));
    }
    uint8_t digest[MD5_DIGEST_LENGTH];
    merrow_md5::MD5Final(digest, &ctx);
    return Hex(digest);
}

}  // namespace

TEST(WebMd5, MatchesTheDesktopDigestAtEveryBlockBoundary) {
    std::string input;
    for (size_t length = 0; length <= 200; ++length) {
        for (size_t piece : {size_t(1), size_t(7), size_t(64), size_t(1000)}) {
            ASSERT_EQ(WebMd5(input, piece), Storage::md5(input))
                << "length " << length << " in pieces of " << piece;
        }
        input += static_cast<char>('a' + length % 26 + (length % 3 == 0 ? 0x80 : 0));
    }
}
