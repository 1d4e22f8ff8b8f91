#pragma once
// The operating system's runtime permissions: whether the user has granted one, and a request
// that shows the system's own dialog (its answer is not observed). LocalPermissionService is
// the stand-in: permissions are granted or not as configured (default not granted) and a
// request is recorded, never answered.
#include <functional>
#include <map>
#include <string>

#include "engine/reflect/codec.h"

namespace dovra::permission {

class PermissionService {
 public:
  virtual ~PermissionService() = default;
  virtual bool IsGranted(const std::string& name) = 0;
  virtual void Request(const std::string& name) = 0;
};

// "check" or "request" with the permission's name.
using PermissionObserver = std::function<void(const std::string& call, const std::string& name)>;

class LocalPermissionService final : public PermissionService {
 public:
  explicit LocalPermissionService(PermissionObserver observer) : observer_(std::move(observer)) {}
  // device.permissions: {"android.permission.POST_NOTIFICATIONS": true}; throws
  // std::invalid_argument for a value that is not true or false.
  void Configure(const Json& permissions);

  bool IsGranted(const std::string& name) override;
  void Request(const std::string& name) override;
  int requests() const { return requests_; }

 private:
  PermissionObserver observer_;
  std::map<std::string, bool> granted_;
  int requests_ = 0;
};

}  // namespace dovra::permission
