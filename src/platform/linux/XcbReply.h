#pragma once

#include <cstdlib>
#include <memory>

namespace cantomelle {

// An XCB reply, which the caller frees with free().
template <class Reply>
using XcbReply = std::unique_ptr<Reply, decltype(&std::free)>;

template <class Reply>
XcbReply<Reply> ownedReply(Reply* reply)
{
    return XcbReply<Reply>(reply, &std::free);
}

} // namespace cantomelle
