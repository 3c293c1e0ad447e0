#include "store/services/CryptoStatusError.h"

namespace sv {

Error cryptoStatusError(int status) {
    QString description;
    QString reason;
    switch (status) {
    case cryptostatus::kSuccess:
        description = QStringLiteral("Success");
        break;
    case cryptostatus::kParamError:
        description = QStringLiteral("Parameter Error");
        reason = QStringLiteral("Illegal parameter supplied to encryption/decryption algorithm");
        break;
    case cryptostatus::kBufferTooSmall:
        description = QStringLiteral("Buffer Too Small");
        reason = QStringLiteral("Insufficient buffer provided for specified operation");
        break;
    case cryptostatus::kMemoryFailure:
        description = QStringLiteral("Memory Failure");
        reason = QStringLiteral("Failed to allocate memory");
        break;
    case cryptostatus::kAlignmentError:
        description = QStringLiteral("Alignment Error");
        reason = QStringLiteral("Input size to encryption algorithm was not aligned correctly");
        break;
    case cryptostatus::kDecodeError:
        description = QStringLiteral("Decode Error");
        reason = QStringLiteral("Input data did not decode or decrypt correctly");
        break;
    case cryptostatus::kUnimplemented:
        description = QStringLiteral("Unimplemented Function");
        reason = QStringLiteral("Function not implemented for the current algorithm");
        break;
    default:
        description = QStringLiteral("Unknown Error");
        break;
    }
    QVariantMap info;
    if (!reason.isEmpty())
        info.insert(kFailureReasonKey, reason);
    return makeError(kCommonCryptoErrorDomain, status, description, info);
}

} // namespace sv
