// The reference serializer's side of the save-file interop tests: writes player records with
// known histories and dumps the records it reads, in the same text form the C++ tests print.
// Usage: mono tingli.exe write DIR   (DIR/<case>.bin, <case>.buf and <case>.txt for every case)
//        mono tingli.exe read DIR    (DIR/<case>.txt for every DIR/<case>.bin)
using System;
using System.Collections.Generic;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

[Serializable]
public class 闯关 {
    public string 创建时间;
    public int 音感测试最高成绩;
    public int 节奏感测试最高成绩;
}

[Serializable]
public class 玩家 {
    public Dictionary<int, bool> 音感关卡 = new Dictionary<int, bool>();
    public Dictionary<int, bool> 节奏感关卡 = new Dictionary<int, bool>();
    public Dictionary<string, 闯关> 闯关字典 = new Dictionary<string, 闯关>();
    public string 当前闯关索引;

    public 玩家() {
        for (int i = 1; i <= 10; i++) {
            音感关卡.Add(i, i < 4);
            节奏感关卡.Add(i, i < 4);
        }
    }

    public 闯关 开始(string 时间, int 音感, int 节奏感) {
        var c = new 闯关 { 创建时间 = 时间, 音感测试最高成绩 = 音感, 节奏感测试最高成绩 = 节奏感 };
        当前闯关索引 = c.创建时间;
        闯关字典.Add(c.创建时间, c);
        return c;
    }
}

static class 互通 {
    // The cases; the C++ tests build the same records with the same histories.
    static Dictionary<string, Func<object>> 用例() {
        var d = new Dictionary<string, Func<object>>();
        d["fresh"] = () => new 玩家();
        d["one"] = () => { var p = new 玩家(); p.开始("20240305-09:07", 3, 0); return p; };
        d["several"] = () => {
            var p = new 玩家();
            p.开始("20240305-09:07", 10, 10);
            p.开始("20240305-21:45", 7, 3);
            p.开始("20250101-00:05", 0, 0);
            p.开始("20250101-00:05 (2)", 1, 0);
            return p;
        };
        d["unusual"] = () => {
            var p = new 玩家();
            p.开始("闯关「一」", 2, 2);
            p.开始("", 0, 1);
            p.开始("quote\" comma, pipe| tab\t nul\0 end", 4, 0);
            p.开始("emoji 🎵🎹 and é", 5, 5);
            p.开始(new string('长', 60), 6, 0);
            p.开始(new string('x', 20000), 0, 9);
            return p;
        };
        d["nullcurrent"] = () => {
            var p = new 玩家();
            p.开始("20240305-09:07", 1, 1);
            p.开始("20240305-09:08", 2, 2);
            p.当前闯关索引 = null;
            return p;
        };
        d["many"] = () => {
            var p = new 玩家();
            for (int i = 0; i < 1000; i++) p.开始("run-" + i, i % 11, (i * 7) % 11);
            return p;
        };
        d["unlocks"] = () => {
            var p = new 玩家();
            p.音感关卡[5] = true;
            p.节奏感关卡[7] = true;
            p.音感关卡[2] = false;
            p.音感关卡[5] = true;
            p.开始("20240305-09:07", 3, 0);
            return p;
        };
        d["distinctkey"] = () => {
            var p = new 玩家();
            var c = new 闯关 { 创建时间 = "time", 音感测试最高成绩 = 1 };
            p.闯关字典.Add("key", c);
            p.当前闯关索引 = "elsewhere";
            return p;
        };
        d["challenge"] = () => new 闯关 { 创建时间 = "20240305-09:07", 音感测试最高成绩 = 7, 节奏感测试最高成绩 = 3 };
        d["challenges"] = () => {
            var a = new 闯关[3];
            for (int i = 0; i < 3; i++) a[i] = new 闯关 { 创建时间 = "r" + i, 音感测试最高成绩 = i };
            return a;
        };
        d["challengemap"] = () => {
            var p = new 玩家();
            p.开始("a", 1, 2);
            p.开始("b", 3, 4);
            return p.闯关字典;
        };
        return d;
    }

    static string 字(string s) {
        if (s == null) return "null";
        return "\"" + BitConverter.ToString(Encoding.UTF8.GetBytes(s)).Replace("-", "") + "\"";
    }

    static int 版本(object d) {
        return (int)d.GetType().GetField("_version", BindingFlags.NonPublic | BindingFlags.Instance).GetValue(d);
    }

    static int 桶数(object d) {
        var b = (Array)d.GetType().GetField("_buckets", BindingFlags.NonPublic | BindingFlags.Instance).GetValue(d);
        return b == null ? 0 : b.Length;
    }

    static string 闯关文本(闯关 c) {
        return 字(c.创建时间) + " " + c.音感测试最高成绩 + " " + c.节奏感测试最高成绩;
    }

    static string 字典文本(Dictionary<string, 闯关> d) {
        var sb = new StringBuilder();
        sb.Append("runs v" + 版本(d) + " h" + 桶数(d) + "\n");
        foreach (var kv in d) sb.Append(字(kv.Key) + " = " + 闯关文本(kv.Value) + "\n");
        return sb.ToString();
    }

    // The same text form as the C++ tests' dump.
    static string 文本(object o) {
        var sb = new StringBuilder();
        if (o is 玩家) {
            var p = (玩家)o;
            foreach (var m in new[] { p.音感关卡, p.节奏感关卡 }) {
                sb.Append("levels v" + 版本(m) + " h" + 桶数(m) + ":");
                foreach (var kv in m) sb.Append(" " + kv.Key + "=" + (kv.Value ? 1 : 0));
                sb.Append("\n");
            }
            sb.Append(字典文本(p.闯关字典));
            sb.Append("current " + 字(p.当前闯关索引) + "\n");
        } else if (o is 闯关) {
            sb.Append(闯关文本((闯关)o) + "\n");
        } else if (o is 闯关[]) {
            foreach (var c in (闯关[])o) sb.Append(闯关文本(c) + "\n");
        } else if (o is Dictionary<string, 闯关>) {
            sb.Append(字典文本((Dictionary<string, 闯关>)o));
        } else {
            sb.Append("unexpected " + o.GetType() + "\n");
        }
        return sb.ToString();
    }

    static int Main(string[] args) {
        if (args.Length != 2) return 2;
        string dir = args[1];
        var bf = new BinaryFormatter();
        if (args[0] == "write") {
            foreach (var kv in 用例()) {
                object o = kv.Value();
                var ms = new MemoryStream();
                bf.Serialize(ms, o);
                File.WriteAllBytes(Path.Combine(dir, kv.Key + ".bin"), ms.ToArray());
                File.WriteAllBytes(Path.Combine(dir, kv.Key + ".buf"), ms.GetBuffer());
                File.WriteAllText(Path.Combine(dir, kv.Key + ".txt"), 文本(o));
            }
            return 0;
        }
        if (args[0] == "read") {
            foreach (var f in Directory.GetFiles(dir, "*.bin")) {
                string text;
                try {
                    using (var s = File.OpenRead(f)) text = 文本(bf.Deserialize(s));
                } catch (Exception e) {
                    text = "error " + e.GetType().Name + "\n";
                }
                File.WriteAllText(Path.ChangeExtension(f, ".txt"), text);
            }
            return 0;
        }
        return 2;
    }
}
