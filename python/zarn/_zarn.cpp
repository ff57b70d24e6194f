// zarn._zarn: the native half of the Python package. It holds compiled
// patterns (velto::zarn, reached through the public header only) and walks
// whole columns in C++: a list, a tuple or a NumPy array (objects, or
// fixed-width str or bytes) is read element by element, an ASCII str's bytes
// in place, and the engine runs over the gathered texts with the GIL
// released. Output strings are made once, straight from the engine's bytes.
//
// The Python half (zarn/__init__.py) gives the public names, the pandas
// wrapping and the exceptions; here every failure becomes a Python exception
// and no C++ exception leaves a function.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <velto/zarn.hpp>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace py = pybind11;

namespace {

// One element of a column: its bytes, or absent for a missing element (None,
// NaN, pandas' NA) and for text no pattern accepts (a str outside ASCII).
struct text_view {
  const char* data = nullptr;
  std::size_t size = 0;
  bool present = false;

  std::string_view view() const { return {data, size}; }
};

// pandas' missing markers, recognised by their type's name so that this
// module never imports pandas.
bool is_pandas_missing(PyObject* o) {
  const std::string_view name = Py_TYPE(o)->tp_name;
  const auto ends_with = [&](std::string_view s) {
    return name.size() >= s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0;
  };
  return ends_with("NAType") || ends_with("NaTType");
}

bool is_missing(PyObject* o) {
  if (o == Py_None) return true;
  if (PyFloat_Check(o)) return std::isnan(PyFloat_AS_DOUBLE(o));
  return is_pandas_missing(o);
}

[[noreturn]] void throw_element_type(std::size_t position, PyObject* o) {
  throw py::type_error("element " + std::to_string(position) + " is of type " + Py_TYPE(o)->tp_name +
                       ", not str or bytes");
}

// A column read a chunk at a time. A chunk's texts are gathered while the
// GIL is held, the engine runs over them with the GIL released, and their
// answers are delivered with it held again, while the elements are still in
// the cache. Each element read in place is held by a reference until its
// chunk is done, so another thread that changes the column meanwhile frees
// nothing that is read.
class column_reader {
 public:
  static constexpr std::size_t chunk = 2048;

  // With `keep_utf8`, a str outside ASCII is read as its UTF-8 bytes
  // (inference counts it as an outlier) instead of being absent.
  column_reader(const py::handle& column, bool keep_utf8) : keep_utf8_(keep_utf8) {
    PyObject* c = column.ptr();
    if (PyList_Check(c) || PyTuple_Check(c)) {
      column_ = py::reinterpret_borrow<py::object>(column);
      size_ = static_cast<std::size_t>(Py_SIZE(c));
      source_ = PyList_Check(c) ? source::list : source::tuple;
      return;
    }
    if (!py::isinstance<py::array>(column)) throw py::type_error("a column is a list, a tuple or a NumPy array");
    py::array array = py::reinterpret_borrow<py::array>(column);
    if (array.ndim() != 1) throw py::value_error("a column has one dimension, not " + std::to_string(array.ndim()));
    size_ = static_cast<std::size_t>(array.shape(0));
    const char kind = array.dtype().kind();
    if (kind == 'U' || kind == 'S') {
      // UCS-4 in the other byte order is read in this machine's.
      if (kind == 'U' && !array.dtype().attr("isnative").cast<bool>())
        array = array.attr("astype")(array.dtype().attr("newbyteorder")("="));
      source_ = kind == 'U' ? source::ucs4 : source::bytes;
      const std::size_t item = static_cast<std::size_t>(array.itemsize());
      width_ = kind == 'U' ? item / 4 : item;
      buffer_.assign(chunk * std::max<std::size_t>(width_, 1), '\0');
    } else {
      if (kind != 'O' && size_ > 0) array = array.attr("astype")("O");
      source_ = source::objects;
    }
    base_ = static_cast<const char*>(array.data());
    stride_ = array.strides(0);
    column_ = array;
  }

  ~column_reader() { release(); }
  column_reader(const column_reader&) = delete;
  column_reader& operator=(const column_reader&) = delete;

  std::size_t size() const { return size_; }

  // Reads the elements first to first + count - 1 (the GIL held).
  void read(std::size_t first, std::size_t count) {
    release();
    views_.assign(count, text_view{});
    exact_.assign(count, nullptr);
    if (source_ == source::ucs4 || source_ == source::bytes) {
      for (std::size_t k = 0; k < count; ++k)
        read_fixed_width(k, base_ + static_cast<py::ssize_t>(first + k) * stride_);
      return;
    }
    if (source_ == source::list && first + count > static_cast<std::size_t>(PyList_GET_SIZE(column_.ptr())))
      throw py::value_error("the list changed size while it was read");
    for (std::size_t k = 0; k < count; ++k) {
      prefetch(first + k + prefetch_distance);
      PyObject* o;
      if (source_ == source::objects) {
        o = *reinterpret_cast<PyObject* const*>(base_ + static_cast<py::ssize_t>(first + k) * stride_);
        if (o == nullptr) o = Py_None;
      } else {
        o = source_ == source::list ? PyList_GET_ITEM(column_.ptr(), first + k)
                                    : PyTuple_GET_ITEM(column_.ptr(), first + k);
      }
      Py_INCREF(o);
      held_.push_back(o);
      read_object(first + k, k, o);
    }
  }

  // Within the chunk last read.
  const text_view& operator[](std::size_t k) const { return views_[k]; }
  // The element itself when it is exactly a str, so that an answer equal to
  // it can be the same object; null otherwise.
  PyObject* exact_str(std::size_t k) const { return exact_[k]; }

 private:
  enum class source { list, tuple, objects, ucs4, bytes };

  // A column's strings may lie anywhere in memory (after a sort or a
  // sample), and reading one is then a cache miss: ask for the one a few
  // elements ahead while working on this one.
  static constexpr std::size_t prefetch_distance = 8;

  void prefetch(std::size_t i) const {
    if (i >= size_) return;
    PyObject* o;
    if (source_ == source::objects)
      o = *reinterpret_cast<PyObject* const*>(base_ + static_cast<py::ssize_t>(i) * stride_);
    else if (source_ == source::tuple)
      o = PyTuple_GET_ITEM(column_.ptr(), i);
    else if (i < static_cast<std::size_t>(PyList_GET_SIZE(column_.ptr())))
      o = PyList_GET_ITEM(column_.ptr(), i);
    else
      return;
    if (o != nullptr) __builtin_prefetch(o);
  }

  void release() {
    for (PyObject* o : held_) Py_DECREF(o);
    held_.clear();
    owned_.clear();
  }

  void read_object(std::size_t position, std::size_t k, PyObject* o) {
    text_view& v = views_[k];
    if (PyUnicode_Check(o)) {
      if (PyUnicode_READY(o) != 0) throw py::error_already_set();
      if (PyUnicode_IS_ASCII(o)) {
        v = {static_cast<const char*>(PyUnicode_DATA(o)), static_cast<std::size_t>(PyUnicode_GET_LENGTH(o)), true};
        if (PyUnicode_CheckExact(o)) exact_[k] = o;
      } else if (keep_utf8_) {
        PyObject* bytes = PyUnicode_AsEncodedString(o, "utf-8", "surrogatepass");
        if (bytes == nullptr) throw py::error_already_set();
        owned_.emplace_back(PyBytes_AS_STRING(bytes), static_cast<std::size_t>(PyBytes_GET_SIZE(bytes)));
        Py_DECREF(bytes);
        v = {owned_.back().data(), owned_.back().size(), true};
      }
      return;
    }
    if (PyBytes_Check(o)) {
      v = {PyBytes_AS_STRING(o), static_cast<std::size_t>(PyBytes_GET_SIZE(o)), true};
      return;
    }
    if (!is_missing(o)) throw_element_type(position, o);
  }

  // NumPy pads fixed-width elements with NULs, which are not part of the
  // text; str elements are UCS-4, copied as bytes when all are ASCII.
  void read_fixed_width(std::size_t k, const char* element) {
    char* out = &buffer_[k * width_];
    std::size_t length = 0;
    bool ascii = true;
    for (std::size_t i = 0; i < width_; ++i) {
      std::uint32_t c;
      if (source_ == source::ucs4)
        std::memcpy(&c, element + 4 * i, 4);
      else
        c = static_cast<unsigned char>(element[i]);
      if (c > 127 && source_ == source::ucs4) ascii = false;
      out[i] = static_cast<char>(c);
      if (c != 0) length = i + 1;
    }
    if (ascii) views_[k] = {out, length, true};
  }

  bool keep_utf8_;
  source source_ = source::objects;
  py::object column_;
  std::size_t size_ = 0;
  const char* base_ = nullptr;
  py::ssize_t stride_ = 0;
  std::size_t width_ = 0;
  std::string buffer_;
  std::vector<text_view> views_;
  std::vector<PyObject*> exact_;
  std::vector<PyObject*> held_;
  std::deque<std::string> owned_;
};

// Runs `engine(first, count)` over each chunk with the GIL released, then
// `deliver(first, count)` with it held.
template <class Engine, class Deliver>
void walk(column_reader& reader, Engine engine, Deliver deliver) {
  for (std::size_t first = 0; first < reader.size(); first += column_reader::chunk) {
    const std::size_t count = std::min(column_reader::chunk, reader.size() - first);
    reader.read(first, count);
    {
      py::gil_scoped_release release;
      engine(first, count);
    }
    deliver(first, count);
  }
}

// A scalar text: its bytes, or nullopt for a str outside ASCII.
std::optional<std::string_view> scalar_text(const py::handle& text) {
  PyObject* o = text.ptr();
  if (PyUnicode_Check(o)) {
    if (PyUnicode_READY(o) != 0) throw py::error_already_set();
    if (!PyUnicode_IS_ASCII(o)) return std::nullopt;
    return std::string_view(static_cast<const char*>(PyUnicode_DATA(o)),
                            static_cast<std::size_t>(PyUnicode_GET_LENGTH(o)));
  }
  if (PyBytes_Check(o)) return std::string_view(PyBytes_AS_STRING(o), static_cast<std::size_t>(PyBytes_GET_SIZE(o)));
  throw py::type_error(std::string("a text is str or bytes, not ") + Py_TYPE(o)->tp_name);
}

py::str ascii_str(const char* data, std::size_t size) {
  PyObject* s = PyUnicode_New(static_cast<py::ssize_t>(size), 127);
  if (s == nullptr) throw py::error_already_set();
  std::memcpy(PyUnicode_1BYTE_DATA(s), data, size);
  return py::reinterpret_steal<py::str>(s);
}

// Texts the engine wrote into one buffer without the GIL, for one chunk,
// each made into a str afterwards: `offset` -1 marks no text (None), -2 the
// input itself.
struct written_texts {
  std::string bytes;
  std::vector<std::ptrdiff_t> offsets;
  std::vector<std::size_t> lengths;
  std::size_t used = 0;

  void start(std::size_t count, std::size_t capacity) {
    offsets.assign(count, -1);
    lengths.assign(count, 0);
    used = 0;
    if (bytes.size() < count * capacity) bytes.resize(count * capacity);
  }
  char* room() { return &bytes[used]; }
  void commit(std::size_t k, std::size_t length) {
    offsets[k] = static_cast<std::ptrdiff_t>(used);
    lengths[k] = length;
    used += length;
  }

  // Puts the chunk's answers into cells first to first + count - 1.
  void deliver(PyObject** cells, const column_reader* inputs) const {
    for (std::size_t k = 0; k < offsets.size(); ++k) {
      PyObject* value;
      if (offsets[k] == -1) {
        value = Py_None;
        Py_INCREF(value);
      } else if (offsets[k] == -2) {
        value = inputs->exact_str(k);
        Py_INCREF(value);
      } else {
        value = ascii_str(bytes.data() + offsets[k], lengths[k]).release().ptr();
      }
      Py_XDECREF(cells[k]);
      cells[k] = value;
    }
  }
};

// numpy.empty fills an object array with None (a bare new array may hold
// anything).
py::array object_array(std::size_t n) { return py::module_::import("numpy").attr("empty")(n, "object"); }

py::array accepts_column(const velto::zarn& z, const py::handle& column) {
  column_reader texts(column, false);
  py::array_t<bool> out(static_cast<py::ssize_t>(texts.size()));
  bool* answers = out.mutable_data();
  walk(
      texts,
      [&](std::size_t first, std::size_t count) {
        for (std::size_t k = 0; k < count; ++k) answers[first + k] = texts[k].present && z.accepts(texts[k].view());
      },
      [](std::size_t, std::size_t) {});
  return std::move(out);
}

py::array encode_column(const velto::zarn& z, const py::handle& column) {
  column_reader texts(column, false);
  py::array_t<std::uint64_t> out(static_cast<py::ssize_t>(texts.size()));
  std::uint64_t* answers = out.mutable_data();
  walk(
      texts,
      [&](std::size_t first, std::size_t count) {
        for (std::size_t k = 0; k < count; ++k) answers[first + k] = texts[k].present ? z.encode(texts[k].view()) : 0;
      },
      [](std::size_t, std::size_t) {});
  return std::move(out);
}

py::array canonical_column(const velto::zarn& z, const py::handle& column) {
  column_reader texts(column, false);
  py::array out = object_array(texts.size());
  auto** cells = static_cast<PyObject**>(out.mutable_data());
  written_texts written;
  const std::size_t capacity = z.max_length();
  // Refusing a text takes the acceptor a third of the canonicaliser's time,
  // so where more than a quarter of the last chunk was refused, each text is
  // first checked by the acceptor.
  bool accept_first = false;
  walk(
      texts,
      [&](std::size_t, std::size_t count) {
        written.start(count, capacity);
        std::size_t refused = 0;
        for (std::size_t k = 0; k < count; ++k) {
          const text_view& t = texts[k];
          std::size_t length = 0;
          char* room = written.room();
          if (!t.present || (accept_first && !z.accepts(t.view())) ||
              !z.try_canonical_form(t.view(), room, capacity, length)) {
            ++refused;
            continue;
          }
          if (texts.exact_str(k) != nullptr && length == t.size && std::memcmp(room, t.data, length) == 0)
            written.offsets[k] = -2;
          else
            written.commit(k, length);
        }
        accept_first = 4 * refused > count;
      },
      [&](std::size_t first, std::size_t) { written.deliver(cells + first, &texts); });
  return out;
}

// A column of values as 64-bit integers: 0 stands for a missing element and
// for one outside 1 to 2^64 - 1 (both decode to None). NumPy's numeric
// arrays are converted by the Python half; this walks Python objects.
std::vector<std::uint64_t> value_column(const py::handle& column) {
  py::object items = py::reinterpret_steal<py::object>(PySequence_Fast(column.ptr(), "a column is a sequence"));
  if (!items) throw py::error_already_set();
  const std::size_t n = static_cast<std::size_t>(PySequence_Fast_GET_SIZE(items.ptr()));
  PyObject** cells = PySequence_Fast_ITEMS(items.ptr());
  std::vector<std::uint64_t> values(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    PyObject* o = cells[i];
    if (PyLong_Check(o) && !PyBool_Check(o)) {
      const unsigned long long v = PyLong_AsUnsignedLongLong(o);
      if (PyErr_Occurred()) {
        PyErr_Clear();  // negative or beyond 2^64 - 1: no value
        continue;
      }
      values[i] = v;
    } else if (PyFloat_Check(o)) {
      const double d = PyFloat_AS_DOUBLE(o);
      if (std::isnan(d)) continue;
      if (d != std::floor(d))
        throw py::type_error("element " + std::to_string(i) + " is " + py::repr(o).cast<std::string>() +
                             ", not a whole number");
      if (d >= 1 && d < 18446744073709551616.0) values[i] = static_cast<std::uint64_t>(d);
    } else if (PyIndex_Check(o) && !is_missing(o)) {  // NumPy's integer scalars
      PyObject* as_int = PyNumber_Index(o);
      if (as_int == nullptr) {
        PyErr_Clear();
        throw py::type_error("element " + std::to_string(i) + " is of type " + Py_TYPE(o)->tp_name +
                             ", not an integer value");
      }
      const unsigned long long v = PyLong_AsUnsignedLongLong(as_int);
      Py_DECREF(as_int);
      if (PyErr_Occurred()) {
        PyErr_Clear();
        continue;
      }
      values[i] = v;
    } else if (!is_missing(o)) {
      throw py::type_error("element " + std::to_string(i) + " is of type " + Py_TYPE(o)->tp_name +
                           ", not an integer value");
    }
  }
  return values;
}

// Decodes `n` values read in place (0 decodes to None).
py::array decode_values(const velto::zarn& z, const std::uint64_t* values, std::size_t n) {
  py::array out = object_array(n);
  auto** cells = static_cast<PyObject**>(out.mutable_data());
  written_texts written;
  const std::size_t capacity = z.max_length();
  for (std::size_t first = 0; first < n; first += column_reader::chunk) {
    const std::size_t count = std::min(column_reader::chunk, n - first);
    {
      py::gil_scoped_release release;
      written.start(count, capacity);
      for (std::size_t k = 0; k < count; ++k) {
        std::size_t length = 0;
        const std::uint64_t v = values[first + k];
        if (v != 0 && z.try_decode(v, written.room(), capacity, length)) written.commit(k, length);
      }
    }
    written.deliver(cells + first, nullptr);
  }
  return out;
}

py::array decode_column(const velto::zarn& z, const py::handle& column) {
  if (py::isinstance<py::array>(column)) {
    const auto array = py::reinterpret_borrow<py::array>(column);
    if (array.dtype().kind() == 'u' && array.itemsize() == 8 && array.ndim() == 1) {
      const auto contiguous = py::array_t<std::uint64_t, py::array::c_style | py::array::forcecast>::ensure(column);
      if (!contiguous) throw py::error_already_set();
      return decode_values(z, contiguous.data(), static_cast<std::size_t>(contiguous.size()));
    }
  }
  const std::vector<std::uint64_t> values = value_column(column);
  return decode_values(z, values.data(), values.size());
}

py::bytes to_bytes(std::string_view s) { return py::bytes(s.data(), s.size()); }

// (compiled, None) or (None, (code, message, offset, length, report)).
py::tuple compile_pattern(const py::bytes& pattern_bytes) {
  const std::string pattern = pattern_bytes;
  velto::zarn_error error;
  std::optional<velto::zarn> compiled;
  {
    py::gil_scoped_release release;
    compiled = velto::zarn::try_parse(pattern, &error);
  }
  if (compiled) return py::make_tuple(py::cast(std::move(*compiled)), py::none());
  return py::make_tuple(py::none(), py::make_tuple(error.code, to_bytes(error.message), error.offset, error.length,
                                                   to_bytes(velto::diagnostic_report(pattern, error))));
}

}  // namespace

PYBIND11_MODULE(_zarn, m) {
  m.doc() = "The native half of zarn: compiled patterns and their column operations.";

  py::class_<velto::zarn>(m, "Compiled")
      .def_property_readonly("pattern", [](const velto::zarn& z) { return to_bytes(z.pattern()); })
      .def_property_readonly("max_encoded_value", &velto::zarn::max_encoded_value)
      .def_property_readonly("max_length", &velto::zarn::max_length)
      .def_property_readonly("unifies", &velto::zarn::unifies_text)
      .def("accepts_one",
           [](const velto::zarn& z, const py::handle& text) {
             const auto t = scalar_text(text);
             return t && z.accepts(*t);
           })
      .def("encode_one",
           [](const velto::zarn& z, const py::handle& text) -> std::uint64_t {
             const auto t = scalar_text(text);
             return t ? z.encode(*t) : 0;
           })
      .def("canonical_one",
           [](const velto::zarn& z, const py::handle& text) -> py::object {
             const auto t = scalar_text(text);
             std::string out;
             if (!t || !z.try_canonical_form(*t, out)) return py::none();
             return ascii_str(out.data(), out.size());
           })
      .def("decode_one",
           [](const velto::zarn& z, std::uint64_t value) -> py::object {
             std::string out;
             if (value == 0 || !z.try_decode(value, out)) return py::none();
             return ascii_str(out.data(), out.size());
           })
      .def("accepts_column", &accepts_column)
      .def("encode_column", &encode_column)
      .def("canonical_column", &canonical_column)
      .def("decode_column", &decode_column)
      .def("sample",
           [](const velto::zarn& z, std::size_t n, std::uint64_t seed) {
             std::vector<std::string> texts;
             {
               py::gil_scoped_release release;
               velto::zarn_sampler sampler(z, seed);
               texts.reserve(n);
               for (std::size_t i = 0; i < n; ++i) texts.push_back(sampler.next_text());
             }
             py::list out(n);
             for (std::size_t i = 0; i < n; ++i) out[i] = ascii_str(texts[i].data(), texts[i].size());
             return out;
           })
      .def("list",
           [](const velto::zarn& z, std::uint64_t start, std::uint64_t count) {
             py::list out;
             const std::uint64_t max = z.max_encoded_value();
             std::string text;
             for (std::uint64_t v = start, k = 0; v >= 1 && v <= max && k < count; ++v, ++k) {
               z.try_decode(v, text);
               out.append(ascii_str(text.data(), text.size()));
               if (v == max) break;  // max may be 2^64 - 1
             }
             return out;
           })
      .def("emit",
           [](const velto::zarn& z, int language, const std::string& name, int value_type, const std::string& margin,
              const std::string& newline, const std::string& indent, int layout) -> py::tuple {
             try {
               const std::string text = z.emit(static_cast<velto::output_language>(language), name,
                                                static_cast<velto::zarn_value_type>(value_type), margin, newline,
                                                indent, static_cast<velto::emit_layout>(layout));
               return py::make_tuple(true, to_bytes(text));
             } catch (const std::invalid_argument& e) {
               return py::make_tuple(false, to_bytes(e.what()));
             }
           });

  m.def("compile", &compile_pattern);

  m.def("compare", [](const velto::zarn& a, const velto::zarn& b, int budget) {
    std::optional<velto::set_relationship> encoding;
    velto::set_relationship accepted, canonical;
    std::uint64_t divergent;
    {
      py::gil_scoped_release release;
      accepted = velto::zarn::compare_accepted_text(a, b);
      encoding = velto::zarn::try_compare_encoding(a, b, budget);
      canonical = velto::zarn::compare_canonical_forms(a, b);
      divergent = velto::zarn::first_divergent_value(a, b);
    }
    const py::object encoding_name =
        encoding ? py::object(py::str(velto::relationship_name(*encoding))) : py::none();
    return py::make_tuple(velto::relationship_name(accepted), encoding_name,
                          velto::relationship_name(canonical), divergent);
  });

  m.def("standard_table", [] {
    py::list rows;
    for (const velto::standard_entry& e : velto::zarn::all_standard_zarns())
      rows.append(py::make_tuple(to_bytes(e.id), to_bytes(e.name), to_bytes(e.variant), to_bytes(e.pattern),
                                 to_bytes(e.notes)));
    return rows;
  });

  // (compiled, None), or (None, the message naming what the table holds).
  m.def("standard", [](const std::string& id, const std::string& variant) -> py::tuple {
    try {
      return py::make_tuple(py::cast(velto::zarn::standard_zarn(id, variant)), py::none());
    } catch (const std::invalid_argument& e) {
      return py::make_tuple(py::none(), to_bytes(e.what()));
    }
  });

  // None when there is nothing to infer from, else (pattern, texts, distinct,
  // accepted, [(text, count), ...]).
  m.def("infer", [](const py::handle& column, double max_outliers, bool unify) -> py::object {
    if (!(max_outliers >= 0.0 && max_outliers <= 1.0)) throw py::value_error("max_outliers is a share from 0 to 1");
    column_reader texts(column, true);
    velto::zarn_inferrer inferrer;
    walk(
        texts,
        [&](std::size_t, std::size_t count) {
          for (std::size_t k = 0; k < count; ++k)
            if (texts[k].present) inferrer.add(texts[k].view());
        },
        [](std::size_t, std::size_t) {});
    std::optional<velto::inference> result;
    {
      py::gil_scoped_release release;
      velto::infer_options options;
      options.max_outliers = max_outliers;
      options.unify = unify;
      try {
        result = inferrer.infer(options);
      } catch (const std::invalid_argument&) {
        result.reset();
      }
    }
    if (!result) return py::none();
    py::list outliers;
    for (const velto::inferred_outlier& o : result->outliers)
      outliers.append(py::make_tuple(to_bytes(o.text), o.count));
    return py::make_tuple(to_bytes(result->pattern), result->texts, result->distinct, result->accepted, outliers);
  });
}
