#pragma once

// Errors for cipher statuses, in the status codes and texts that callers and logs know.

#include "platform/Error.h"

namespace sv {

inline const QString kCommonCryptoErrorDomain = QStringLiteral("CommonCryptoErrorDomain");
// Key in Error::info holding the failure reason, when the status has one.
inline const QString kFailureReasonKey = QStringLiteral("NSLocalizedFailureReason");

namespace cryptostatus {
inline constexpr int kSuccess = 0;
inline constexpr int kParamError = -4300;
inline constexpr int kBufferTooSmall = -4301;
inline constexpr int kMemoryFailure = -4302;
inline constexpr int kAlignmentError = -4303;
inline constexpr int kDecodeError = -4304;
inline constexpr int kUnimplemented = -4305;
inline constexpr int kUnspecifiedError = -4308;
} // namespace cryptostatus

// Domain "CommonCryptoErrorDomain", the status as code, its description as message and its
// failure reason (when it has one) in info.
Error cryptoStatusError(int status);

} // namespace sv
