/*
 * Builds the event in three shapes, each passing name to the base class and leaving the fields it
 * takes no argument for at their header defaults.
 */
#include "game/moregames/LuEventDownload.h"

// Leaves code at SUCCESS, so a sender that announces anything else must set it.
LuEventDownload::LuEventDownload(const std::string& name) : engine::EventCustom(name) {}

LuEventDownload::LuEventDownload(const std::string& name, double totalBytes, double receivedBytes,
                                 const std::string& url, const std::string& customId,
                                 EventCode code)
    : engine::EventCustom(name),
      code(code),
      customId(customId),
      url(url),
      totalBytes(totalBytes),
      receivedBytes(receivedBytes) {}

// Both byte counts stay 0 here.
LuEventDownload::LuEventDownload(const std::string& name, const std::string& url,
                                 const std::string& storagePath, const std::string& customId,
                                 EventCode code)
    : engine::EventCustom(name),
      code(code),
      customId(customId),
      url(url),
      storagePath(storagePath) {}
