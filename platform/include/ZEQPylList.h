// ZEQPylList and its collection manager. Neither holds data here; they exist
// so that libraries can instantiate the manager for their element types.
#ifndef ZEQ_PYL_LIST_H
#define ZEQ_PYL_LIST_H

class ZEQIPLMRecordRead;
class ZEQPLMStreamDescriptor;

template <class T>
class ZEQPylList {};

template <class L>
class ZEQPylDefaultCollecManager {
 public:
  ZEQPylDefaultCollecManager() = default;
  ZEQPylDefaultCollecManager(const ZEQPylDefaultCollecManager&) = default;
  ZEQPylDefaultCollecManager(ZEQPylDefaultCollecManager&&) noexcept = default;
  ZEQPylDefaultCollecManager& operator=(const ZEQPylDefaultCollecManager& iOther);
  ZEQPylDefaultCollecManager& operator=(ZEQPylDefaultCollecManager&& iOther) noexcept;
};

template <class L>
ZEQPylDefaultCollecManager<L>& ZEQPylDefaultCollecManager<L>::operator=(
    const ZEQPylDefaultCollecManager&) {
  return *this;
}

template <class L>
ZEQPylDefaultCollecManager<L>& ZEQPylDefaultCollecManager<L>::operator=(
    ZEQPylDefaultCollecManager&&) noexcept {
  return *this;
}

#endif
