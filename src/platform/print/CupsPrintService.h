#pragma once
// The print service through the CUPS library: a job to the default destination (the user's
// lpoptions default, else the server's), its text sent as text/plain.

#include "platform/PrintService.h"

namespace iw {

class CupsPrintService final : public PrintService {
public:
    PrintOutcome print(const PrintJob& job) override;
};

} // namespace iw
