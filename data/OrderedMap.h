// A small map that enumerates in insertion order (the catalogue order of the shop).
// Lookups are linear: the tables hold a handful of entries.
#pragma once
#include <string>
#include <utility>
#include <vector>

template <class K, class V>
class OrderedMap {
 public:
  using value_type = std::pair<K, V>;
  auto begin() { return _items.begin(); }
  auto end() { return _items.end(); }
  auto begin() const { return _items.begin(); }
  auto end() const { return _items.end(); }
  size_t size() const { return _items.size(); }
  bool empty() const { return _items.empty(); }
  void clear() { _items.clear(); }

  V* find(const K& k) {
    for (auto& it : _items)
      if (it.first == k) return &it.second;
    return nullptr;
  }
  const V* find(const K& k) const {
    for (auto& it : _items)
      if (it.first == k) return &it.second;
    return nullptr;
  }
  bool contains(const K& k) const { return find(k) != nullptr; }
  // Inserts at the end when absent; a present key keeps its place.
  V& operator[](const K& k) {
    if (V* v = find(k)) return *v;
    _items.emplace_back(k, V{});
    return _items.back().second;
  }
  // The n-th entry (0-based) in insertion order.
  value_type& at(size_t i) { return _items.at(i); }
  const value_type& at(size_t i) const { return _items.at(i); }

 private:
  std::vector<value_type> _items;
};
