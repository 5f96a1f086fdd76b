// The browser build has no libmd: this header stands in for its <md5.h> there (the part the
// store's signature uses), with the digest of RFC 1321. Only the web build has this folder on
// its include path; the desktop's tests compare it with libmd.
#pragma once

#include <cstddef>
#include <cstdint>

#define MD5_DIGEST_LENGTH 16

namespace merrow_md5 {

struct Context {
    uint32_t state[4];
    uint64_t bytes;
    uint8_t buffer[64];
};

void MD5Init(Context* ctx);
void MD5Update(Context* ctx, const uint8_t* data, size_t length);
void MD5Final(uint8_t digest[MD5_DIGEST_LENGTH], Context* ctx);

}  // namespace merrow_md5

// Found by argument-dependent lookup, so the calls read as libmd's.
using MD5_CTX = merrow_md5::Context;
