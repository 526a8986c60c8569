#pragma once

#include <string>

#include "deployment_config.h"

namespace quillstep {

// Addresses a deployment chooses (the builder's site, the update host); a
// test points them at a server of its own.
struct Deployment {
  std::string builderSiteUrl = deployment::kBuilderSiteUrl;
  std::string builderSiteName = deployment::kBuilderSiteName;
  std::string updateHost = deployment::kUpdateHost;
};

}  // namespace quillstep
