#pragma once
// DataMapping<K, D>: a tuned pair of a key and the datum it stands for, kept in lists that are
// searched by key (which audio source plays which music).
template <class K, class D>
struct DataMapping {
    K key{};
    D data{};
};
